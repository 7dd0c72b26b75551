; Multiplication by repeated addition: MCAND x MPLR into the word at 6002H.
        ORG 3000H
        LDA 6001H       ; the multiplier
        ORA A
        MOV C, A        ; C counts the additions
        LXI H, 0000H    ; HL = the product
        JZ DONE         ; times zero is zero
        LDA 6000H
        MOV E, A
        MVI D, 00H      ; DE = the multiplicand
LOOP:   DAD D
        DCR C
        JNZ LOOP
DONE:   SHLD 6002H
        HLT

        ORG 6000H
MCAND:  DB 45           ; 2DH
MPLR:   DB 19           ; 13H
        END
