; 127 passes of 24 T-states (the last 21): 10 + 127 * 24 - 3 + 5 = 3060 T-states.
        ORG 3000H
        LXI B, 007FH
WAIT:   DCX B
        MOV A, B
        ORA C
        JNZ WAIT
        HLT
        END
