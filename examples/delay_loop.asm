; A delay loop: BC counts DELAY passes down to zero. Each pass takes 24 T-states
; (DCX 6, MOV 4, ORA 4, JNZ 10); the last one 21, as JNZ then falls through in 7.
; At 3 MHz, DELAY = 1000H gives about 33 ms.
DELAY   EQU 1000H

        ORG 3000H
        LXI B, DELAY
WAIT:   DCX B           ; DCX sets no flags,
        MOV A, B
        ORA C           ; so B OR C tests BC for zero
        JNZ WAIT
        HLT
        END
