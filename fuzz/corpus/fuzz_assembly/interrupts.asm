; Masks and interrupts
        ORG 3000H
        MVI A, 0EH      ; unmask 7.5 only
        SIM
        EI
        RIM
        ANI 70H
        JZ NONE
        CALL 003CH
NONE:   DI
        PCHL
        SPHL
        XTHL
        RP
        RM
        CPO 3000H
        JPE 3000H
        HLT
