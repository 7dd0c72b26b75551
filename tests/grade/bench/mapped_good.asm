; Mode word, 55 to port A, read back, mode word again, read back.
        ORG 2000H
        MVI A, 80H
        STA 8003H
        MVI A, 55H
        STA 8000H
        LDA 8000H
        MOV B, A
        MVI A, 80H
        STA 8003H
        LDA 8000H
        HLT
        END
