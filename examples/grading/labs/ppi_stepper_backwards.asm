; Turns the wrong way (08 04 02 01 08), and keeps a return address on the stack for it.
        ORG 2000H
        LXI SP, 4000H
        MVI A, 80H
        OUT 83H
        MVI A, 08H
        MVI B, 05H
NEXT:   CALL STEP
        DCR B
        JNZ NEXT
        HLT
STEP:   OUT 80H
        RRC
        CPI 80H         ; 01 rotates on to 80: back to coil 4
        RNZ
        MVI A, 08H
        RET
        END
