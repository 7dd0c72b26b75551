; Reads port A back without the second mode word: the latch still holds 55.
        ORG 2000H
        MVI A, 80H
        STA 8003H
        MVI A, 55H
        STA 8000H
        LDA 8000H
        MOV B, A
        LDA 8000H
        HLT
        END
