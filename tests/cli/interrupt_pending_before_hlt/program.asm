; RST 7.5 raised before the first instruction, while interrupts are off; SIM unmasks it and
; EI enables them, so the 8085 takes it as soon as it sits in HLT (not at the end of time).
        ORG 0000H
        MVI A, 08H      ; SIM: mask set enable, every line unmasked
        SIM
        EI
        HLT
        ORG 003CH
        MVI B, 01H
        HLT
        END
