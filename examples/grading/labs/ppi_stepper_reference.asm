; The teacher's stepper program on the 8255 bench: mode word, then one coil at a time.
        ORG 2000H
        MVI A, 80H      ; mode set: every port an output, mode 0
        OUT 83H
        MVI A, 01H
        OUT 80H
        MVI A, 02H
        OUT 80H
        MVI A, 04H
        OUT 80H
        MVI A, 08H
        OUT 80H
        MVI A, 01H
        OUT 80H
        HLT
        END
