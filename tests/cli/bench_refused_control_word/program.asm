        ORG 2000H
        MVI A, 0C2H
        OUT 87H
        HLT
        END
