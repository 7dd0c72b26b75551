; A stepper motor on an 8255 in mode 0 (lab_stepper.bench): coils A to D on PA0 to PA3.
; Four full steps clockwise (two coils at a time: 06, 0C, 09, 03 after 03), then eight half
; steps back (01, 09, 08, 0C, 04, 06, 02, 03): 7.2 degrees there and back to 0.
        ORG 2000H
        MVI A, 80H
        OUT 83H
        MVI A, 03H
        OUT 80H
        LXI H, 2100H
        MVI C, 04H
FULL:   MOV A, M
        OUT 80H
        INX H
        DCR C
        JNZ FULL
        MVI C, 08H
HALF:   MOV A, M
        OUT 80H
        INX H
        DCR C
        JNZ HALF
        HLT

        ORG 2100H
        DB 06H, 0CH, 09H, 03H
        DB 01H, 09H, 08H, 0CH, 04H, 06H, 02H, 03H
        END
