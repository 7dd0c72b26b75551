; Multi-byte BCD addition: FIRST + SEC (two bytes each, low byte first) into three
; bytes from 6004H. DAA corrects each byte; ADC carries the decimal carry on.
        ORG 3000H
        LXI H, 6000H    ; HL points into the first number
        LXI D, 6004H    ; DE points at the result
        MVI C, 02H      ; two bytes
        XRA A           ; CY cleared
LOOP:   MOV A, M
        INX H
        INX H           ; the same byte of the second number
        ADC M
        DAA
        STAX D
        INX D
        DCX H
        DCR C
        JNZ LOOP
        MVI A, 00H      ; the last carry becomes the third byte
        ACI 00H
        STAX D
        HLT

        ORG 6000H
FIRST:  DB 99H, 75H     ; 7599
SEC:   DB 01H, 48H     ; 4801
        END
