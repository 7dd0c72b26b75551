; Anna's steps under other registers, addresses and labels, but LDAX D where she adds.
        ORG 4000H
        LXI D, 7000H
        MVI B, 05H
        XRA A
AGAIN:  LDAX D
        INX D
        DCR B
        JNZ AGAIN
        STA 7010H
        HLT
        END
