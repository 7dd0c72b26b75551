; A subroutine called twice: DBL doubles A and keeps B on the stack meanwhile.
        ORG 3000H
        LXI SP, 8000H
        MVI B, 55H
        MVI A, 03H
        CALL DBL        ; A = 06
        CALL DBL        ; A = 0C
        STA 6000H
        HLT

DBL:    PUSH B          ; B is used here, so it is saved
        MOV B, A
        ADD B
        POP B
        RET
        END
