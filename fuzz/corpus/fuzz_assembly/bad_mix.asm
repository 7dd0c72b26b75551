; A program with mistakes
        ORG 2000H
START   MVI A, 05
        MOV M,M
        JMP 2000
        LXI HL, 1234H
        DB 1, 2
        ORG 1FFFH
        MVI X, 'AB'
loop:   JNZ LOOP
        DSUB
        RST 9
