; A seven-segment clock on the trainer's digits (ports 10H to 13H): minutes and seconds,
; one tick every 3,072,000 T-states, a second at the 8085's 3.072 MHz in real-time speed.
        ORG 3000H
        LXI SP, 8000H
        MVI D, 00H
        MVI E, 00H
TICK:   MOV A, D
        RRC
        RRC
        RRC
        RRC
        ANI 0FH
        CALL SEG
        OUT 10H
        MOV A, D
        ANI 0FH
        CALL SEG
        ORI 80H
        OUT 11H
        MOV A, E
        RRC
        RRC
        RRC
        RRC
        ANI 0FH
        CALL SEG
        OUT 12H
        MOV A, E
        ANI 0FH
        CALL SEG
        OUT 13H
        CALL DELAY
        MOV A, E
        ADI 01H
        DAA
        MOV E, A
        CPI 60H
        JNZ TICK
        MVI E, 00H
        MOV A, D
        ADI 01H
        DAA
        MOV D, A
        CPI 60H
        JNZ TICK
        MVI D, 00H
        JMP TICK
SEG:    MOV L, A
        MVI H, 60H
        MOV A, M
        RET
DELAY:  MVI H, 04H
OUTER:  LXI B, 7CFAH
INNER:  DCX B
        MOV A, C
        ORA B
        JNZ INNER
        DCR H
        JNZ OUTER
        RET
        HLT

        ORG 6000H
        DB 3FH, 06H, 5BH, 4FH, 66H, 6DH, 7DH, 07H
        DB 7FH, 6FH
        END
