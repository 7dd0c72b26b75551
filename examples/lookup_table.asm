; A lookup table in the data section: the seven-segment code of each digit of DIGITS
; (common cathode, segments gfedcba) goes to port 01 and into RESULTS. The digits end
; with 0FFH.
        ORG 3000H
        LXI D, DIGITS
        LXI B, RESULTS
NEXT:   LDAX D
        CPI 0FFH
        JZ DONE
        LXI H, SEGMENTS ; HL = SEGMENTS + the digit
        ADD L
        MOV L, A
        JNC SAME
        INR H
SAME:   MOV A, M
        OUT 01H
        STAX B
        INX B
        INX D
        JMP NEXT
DONE:   HLT

        ORG 6000H
SEGMENTS: DB 3FH, 06H, 5BH, 4FH, 66H, 6DH, 7DH, 07H, 7FH, 6FH   ; 0 to 9
DIGITS:   DB 2, 0, 2, 6, 0FFH
RESULTS:  DS 4
        END
