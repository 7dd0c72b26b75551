; Block move: copy COUNT bytes from SOURCE to DEST.
        ORG 3000H
        LXI H, SOURCE
        LXI D, DEST
        MVI C, COUNT
NEXT:   MOV A, M
        STAX D
        INX H
        INX D
        DCR C
        JNZ NEXT
        HLT

        ORG 6000H
SOURCE: DB 'TARNEK', 0DH, 0AH
COUNT   EQU $ - SOURCE  ; 8 bytes
DEST:   DS COUNT
        END
