; 16-bit addition with carry: (2050H) + (2052H) -> 2054H, carry at 2056H
        ORG 2000H
        LHLD 2050H
        XCHG
        LHLD 2052H
        MVI C, 00H
        DAD D
        JNC NOCY
        INR C
NOCY:   SHLD 2054H
        MOV A, C
        STA 2056H
        HLT
        ORG 2050H
        DW 0F0F0H, 2345H
