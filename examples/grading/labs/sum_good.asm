; Adds with the carry into 6003.
        ORG 3000H
        LXI H, 6000H
        MOV A, M
        INX H
        ADD M
        INX H
        MOV M, A
        INX H
        MVI M, 00H
        JNC DONE
        INR M
DONE:   HLT
        END
