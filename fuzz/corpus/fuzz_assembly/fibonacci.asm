; The first ten Fibonacci numbers
        ORG 3000H
        LXI H, FIB
        MVI C, 8
        MVI M, 0
        INX H
        MVI M, 1
NEXT:   DCX H
        MOV A, M
        INX H
        ADD M
        INX H
        MOV M, A
        DCR C
        JNZ NEXT
        HLT
        ORG 6000H
FIB:    DS 10
