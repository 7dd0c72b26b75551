; Largest number in an array
        ORG 2000H
        LXI H, 2050H    ; count, then the numbers
        MOV C, M
        INX H
        MOV A, M        ; the first is the largest so far
        DCR C
NEXT:   INX H
        CMP M
        JNC SKIP        ; A >= M
        MOV A, M
SKIP:   DCR C
        JNZ NEXT
        STA 2060H
        HLT
        ORG 2050H
        DB 05H, 12H, 0A7H, 33H, 0FEH, 01H
