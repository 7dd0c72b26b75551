; A square wave from the 8253 (lab_square_wave.bench): counter 2 in mode 3 with the count
; 0400H (1024) divides the 1.536 MHz clock to 1.5 kHz: OUT2 high for 512 clocks, low for
; 512. The program reads the count back with the counter latch command and halts.
        ORG 2000H
        MVI A, 0B6H
        OUT 87H
        MVI A, 00H
        OUT 86H
        MVI A, 04H
        OUT 86H
        NOP
        NOP
        MVI A, 80H
        OUT 87H
        IN 86H
        MOV L, A
        IN 86H
        MOV H, A
        HLT
        END
