; Counts D times through 65536 rounds of a 16-bit counter (about 262,000 steps a
; round), then leaves 42H in A: work enough that a loaded machine stretches its wall time.
        ORG 3000H
        MVI D,64
OUTER:  LXI B,0
INNER:  DCX B
        MOV A,B
        ORA C
        JNZ INNER
        DCR D
        JNZ OUTER
        MVI A,42H
        HLT
