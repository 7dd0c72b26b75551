; 8255 mode 1 strobed input with its interrupt (lab_strobed_input.bench): port A in mode 1
; input, its INTR (PC3) wired to RST 6.5 (0034H). The switches strobe 5AH into port A at
; T-state 2000; the routine reads the byte (which clears IBF and INTR) and shows it on the
; LEDs of port B. INTE A is set with the bit set/reset command on PC4.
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
        IN 80H
        OUT 81H
        HLT
MAIN:   LXI SP, 8000H
        MVI A, 0B0H
        OUT 83H
        MVI A, 09H
        OUT 83H
        MVI A, 0DH
        SIM
        EI
        HLT
        END
