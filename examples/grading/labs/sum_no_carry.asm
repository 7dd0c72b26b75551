; Forgets the carry: right only when the sum fits a byte.
        ORG 3000H
        LDA 6000H
        MOV B, A
        LDA 6001H
        ADD B
        STA 6002H
        HLT
        END
