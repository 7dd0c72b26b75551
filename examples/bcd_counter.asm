; A BCD counter from 00 to 59, as the seconds of a clock: each count goes to port 01
; and into the table TIMES. DAA keeps A in BCD after each ADI.
PORT    EQU 01H

        ORG 3000H
        LXI H, TIMES
        MVI B, 00H      ; the count, in BCD
NEXT:   MOV A, B
        OUT PORT
        MOV M, A
        INX H
        ADI 01H
        DAA             ; 09 + 1 = 0A becomes 10
        MOV B, A
        CPI 60H
        JNZ NEXT
        HLT

        ORG 6000H
TIMES:  DS 60
        END
