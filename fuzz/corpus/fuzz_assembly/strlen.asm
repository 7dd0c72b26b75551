; Length of a string ending in 0
        ORG 3000H
        LXI H, TEXT
        MVI B, 0
SCAN:   MOV A, M
        ORA A
        JZ FOUND
        INR B
        INX H
        JMP SCAN
FOUND:  MOV A, B
        OUT 10H
        RST 1
        ORG 6000H
TEXT:   DB "Hello, 8085!", 0
