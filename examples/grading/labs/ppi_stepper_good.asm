; Wave drive through the 8255: the mode word first, then the coils in a loop.
        ORG 2000H
        MVI A, 80H      ; mode set: every port an output, mode 0
        OUT 83H
        MVI A, 01H
        MVI B, 05H      ; four coils and back to the first
NEXT:   OUT 80H
        RLC
        ANI 0FH
        JNZ SAME
        MVI A, 01H
SAME:   DCR B
        JNZ NEXT
        HLT
        END
