; Sums the five bytes from 6000 into A.
        ORG 3000H
        LXI H, 6000H
        MVI C, 05H
        XRA A
LOOP:   ADD M
        INX H
        DCR C
        JNZ LOOP
        STA 6010H
        HLT
        END
