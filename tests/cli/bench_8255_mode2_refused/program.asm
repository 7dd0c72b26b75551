        ORG 2000H
        MVI A, 0C0H
        OUT 83H
        HLT
        END
