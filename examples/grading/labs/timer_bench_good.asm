; Counter 0 of the 8253 in mode 0 raises RST 7.5 at its terminal count; a TRAP ends the run.
        ORG 0000H
        LXI SP, 4000H
        MVI A, 30H      ; counter 0, low byte then high byte, mode 0, binary
        OUT 87H
        MVI A, 64H      ; a count of 100
        OUT 84H
        XRA A
        OUT 84H
        MVI A, 0BH      ; SIM: RST 7.5 unmasked, 6.5 and 5.5 masked
        SIM
        EI
WAIT:   HLT
        JMP WAIT
        ORG 0024H       ; TRAP
        MVI A, 40H      ; SOD low
        SIM
        HLT
        ORG 003CH       ; RST 7.5
        MVI A, 0C0H     ; SOD high
        SIM
        EI
        HLT
        END
