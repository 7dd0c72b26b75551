; An interrupt-driven counter on the trainer's LEDs (port 01). The program starts at
; 0000H so the vectors are lines of it: RST 7.5 (003CH) counts up, RST 5.5 (002CH) counts
; down, TRAP (0024H) clears. SIM unmasks the lines, EI enables them, HLT waits.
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
        JMP ZERO
        NOP
        NOP
        NOP
        NOP
        NOP
        JMP DOWN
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
        JMP UP
MAIN:   LXI SP, 8000H
        MVI A, 0AH
        SIM
        MVI B, 00H
        JMP SHOW
ZERO:   MVI B, 00H
        JMP DROP
UP:     INR B
        JMP DROP
DOWN:   DCR B
DROP:   POP H
SHOW:   MOV A, B
        OUT 01H
        EI
        HLT
        END
