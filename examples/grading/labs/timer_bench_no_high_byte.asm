; Writes only the low byte of the count: with control word 30H the counter waits for the
; high byte, never counts, and RST 7.5 never comes; only the TRAP does.
        ORG 0000H
        LXI SP, 4000H
        MVI A, 30H
        OUT 87H
        MVI A, 64H
        OUT 84H
        MVI A, 0BH
        SIM
        EI
WAIT:   HLT
        JMP WAIT
        ORG 0024H
        MVI A, 40H
        SIM
        HLT
        ORG 003CH
        MVI A, 0C0H
        SIM
        EI
        HLT
        END
