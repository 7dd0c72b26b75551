; A traffic light on an 8255 in mode 0 (lab_traffic_light.bench): ports A and B outputs.
; Each approach has four bits (0 red, 1 amber, 2 green, 3 walk); port A carries North (low
; nibble) and East (high nibble), port B South and West. North-South and East-West take
; turns: green, amber, red; the walk lamps of a street are lit while its traffic is red.
; Phases 94H (N-S green, E-W red and walk), 12H (N-S amber), 49H (E-W green, N-S red and
; walk), 21H (E-W amber), on both ports; they repeat for ever: run with --run-for-tstates.
        ORG 2000H
        LXI SP, 8000H
        MVI A, 80H
        OUT 83H
CYCLE:  MVI A, 94H
        OUT 80H
        MVI A, 94H
        OUT 81H
        CALL DELAY
        MVI A, 12H
        OUT 80H
        MVI A, 12H
        OUT 81H
        CALL DELAY
        MVI A, 49H
        OUT 80H
        MVI A, 49H
        OUT 81H
        CALL DELAY
        MVI A, 21H
        OUT 80H
        MVI A, 21H
        OUT 81H
        CALL DELAY
        JMP CYCLE
DELAY:  LXI B, 1000H
LOOP:   DCX B
        MOV A, C
        ORA B
        JNZ LOOP
        RET
        END
