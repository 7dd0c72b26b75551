; A subroutine called twice: DOUBLE doubles A and keeps B on the stack meanwhile.
        ORG 3000H
        LXI SP, 8000H
        MVI B, 55H
        MVI A, 03H
        CALL DOUBLE     ; A = 06
        CALL DOUBLE     ; A = 0C
        STA 6000H
        HLT

DOUBLE: PUSH B          ; B is used here, so it is saved
        MOV B, A
        ADD B
        POP B
        RET
        END
