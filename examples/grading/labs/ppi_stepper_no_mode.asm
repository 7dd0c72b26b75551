; Forgets the mode word: port A stays an input and the motor never moves, though the
; program OUTputs the right bytes.
        ORG 2000H
        MVI A, 01H
        MVI B, 05H
NEXT:   OUT 80H
        RLC
        ANI 0FH
        JNZ SAME
        MVI A, 01H
SAME:   DCR B
        JNZ NEXT
        HLT
        END
