; the routine first, the program after it: END says where a run starts
        ORG 2000H
SUB1:   ADI 1           ; A+1
        HLT
START:  MVI A, 5
        JMP SUB1
        END START
