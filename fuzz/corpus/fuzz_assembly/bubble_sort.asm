; Ascending order by bubble sort
N       EQU 5
        ORG 3000H
START:  MVI B, N-1      ; passes
PASS:   LXI H, LIST
        MVI C, N-1      ; comparisons
CMPR:   MOV A, M
        INX H
        CMP M
        JC NOSWAP
        JZ NOSWAP
        MOV D, M        ; swap M and the one before
        MOV M, A
        DCX H
        MOV M, D
        INX H
NOSWAP: DCR C
        JNZ CMPR
        DCR B
        JNZ PASS
        HLT
        ORG 4000H
LIST:   DB 9, 3, 7, 1, 5
