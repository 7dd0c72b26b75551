; Sum of an array of bytes into a 16-bit result.
; COUNT holds the number of bytes, ARRAY the bytes; the sum goes to 6100H (low byte)
; and 6101H (high byte).
        ORG 3000H
        LDA 6000H       ; the count
        MOV C, A
        LXI H, 6001H    ; HL points at the first byte
        XRA A           ; A = low byte of the sum, CY cleared
        MOV B, A        ; B = high byte of the sum
LOOP:   ADD M
        JNC NEXT        ; no carry out of the low byte
        INR B
NEXT:   INX H
        DCR C
        JNZ LOOP
        STA 6100H
        MOV A, B
        STA 6101H
        HLT

        ORG 6000H
COUNT:  DB 8
ARRAY:  DB 0FFH, 80H, 7FH, 01H, 10H, 20H, 30H, 40H
        END
