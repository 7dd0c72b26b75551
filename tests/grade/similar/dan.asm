; Anna's routine with one instruction more.
        ORG 3000H
        LXI H, 6000H
        MVI C, 05H
        XRA A
LOOP:   ADD M
        INX H
        DCR C
        NOP
        JNZ LOOP
        STA 6010H
        HLT
        END
