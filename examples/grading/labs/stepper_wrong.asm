; Skips coil 3 (04): the motor jumps and loses its step.
        ORG 3000H
        MVI A, 01H
        OUT 01H
        MVI A, 02H
        OUT 01H
        MVI A, 08H
        OUT 01H
        MVI A, 01H
        OUT 01H
        HLT
        END
