; MVI A,32 at 3000, STA 6010, IN 01, PUSH B, DAD B, a taken JNZ, HLT
        ORG 3000H
        MVI A,32H
        STA 6010H
        LXI SP,4000H
        IN 01H
        PUSH B
        DAD B
        ORI 01H
        JNZ DONE
        NOP
DONE:   HLT
