        ORG 2000H
        MVI A, 12H
        HLT
        END
