; Sums the same bytes its own way: counting up with a compare.
        ORG 3000H
        LXI H, 6000H
        MVI B, 00H
        MVI C, 00H
NEXT:   MOV A, B
        ADD M
        MOV B, A
        INX H
        INR C
        MOV A, C
        CPI 05H
        JNZ NEXT
        MOV A, B
        STA 6010H
        HLT
        END
