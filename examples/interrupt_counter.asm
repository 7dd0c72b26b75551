; An interrupt-driven counter on the trainer's LEDs (port 01), laid out as a textbook
; does: each routine's jump stands on its vector, RST 7.5 (003CH) counts up, RST 5.5
; (002CH) counts down, TRAP (0024H) clears. SIM unmasks the lines, EI enables them, HLT
; waits. (The stored interrupt_counter.sim is the same program typed on the pad, with
; NOPs filling the space between the vectors.)
        ORG 0000H
        JMP MAIN                ; the reset vector
        ORG 0024H
        JMP ZERO                ; TRAP
        ORG 002CH
        JMP DOWN                ; RST 5.5
        ORG 003CH
        JMP UP                  ; RST 7.5
MAIN:   LXI SP, 8000H
        MVI A, 0AH              ; unmask 7.5 and 5.5, mask 6.5
        SIM
        MVI B, 00H
        JMP SHOW
ZERO:   MVI B, 00H
        JMP DROP
UP:     INR B
        JMP DROP
DOWN:   DCR B
DROP:   POP H                   ; the return address is not used
SHOW:   MOV A, B
        OUT 01H
        EI
        HLT
        END
