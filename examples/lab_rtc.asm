; A real-time clock from the 8253 (lab_rtc.bench): counter 0 in mode 2 divides the
; 1.536 MHz clock (the CPU's 3.072 MHz halved) by 15360, so OUT0 rises every 10 ms and
; interrupts on RST 7.5 (003CH). A hundred ticks make a second; the seconds (BCD) show on
; the seven-segment digits at ports 10H and 11H. The program starts at 0000H so the vector
; is a line of it.
        ORG 0000H
        JMP MAIN
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        JMP TICK
MAIN:   LXI SP, 8000H
        MVI A, 34H
        OUT 87H
        MVI A, 00H
        OUT 84H
        MVI A, 3CH
        OUT 84H
        MVI C, 00H
        MVI D, 00H
        CALL SHOW
        MVI A, 0BH
        SIM
        EI
WAIT:   HLT
        JMP WAIT
TICK:   INR C
        MOV A, C
        CPI 64H
        JNZ DONE
        MVI C, 00H
        MOV A, D
        ADI 01H
        DAA
        MOV D, A
        CALL SHOW
DONE:   EI
        RET
SHOW:   MOV A, D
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
        OUT 11H
        RET
SEG:    MOV L, A
        MVI H, 60H
        MOV A, M
        RET

        ORG 6000H
        DB 3FH, 06H, 5BH, 4FH, 66H, 6DH, 7DH, 07H
        DB 7FH, 6FH
        END
