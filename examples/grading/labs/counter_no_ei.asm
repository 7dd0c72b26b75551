; Counts RST 7.5 pulses in B, forever: the main loop never halts.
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
        INR B           ; 003CH: the RST 7.5 vector; no EI, so only the first counts
        RET
        NOP
MAIN:   LXI SP, 8000H
        MVI A, 0BH      ; SIM: mask set enable, RST 7.5 unmasked, 6.5 and 5.5 masked
        SIM
        MVI B, 00H
        EI
LOOP:   JMP LOOP
        END
