; The count of the 33 ms example: 4096 passes, far over the budget.
        ORG 3000H
        LXI B, 1000H
WAIT:   DCX B
        MOV A, B
        ORA C
        JNZ WAIT
        HLT
        END
