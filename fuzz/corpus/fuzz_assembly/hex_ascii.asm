; Hex digit to ASCII, with a subroutine
        ORG 3000H
        LXI SP, 3FFFH
        MVI A, 0BH
        CALL ASCII
        STA 3100H
        HLT
ASCII:  CPI 0AH
        JC DIGIT
        ADI 'A' - '0' - 10
DIGIT:  ADI '0'
        RET
