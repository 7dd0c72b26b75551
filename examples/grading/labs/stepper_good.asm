; Wave drive: one coil at a time, 01 02 04 08, then coil 1 again.
        ORG 3000H
        MVI A, 01H
        MVI B, 05H      ; five steps: four coils and back to the first
NEXT:   OUT 01H
        RLC             ; the next coil (08 rotates on to 10: masked below)
        ANI 0FH
        JNZ SAME
        MVI A, 01H
SAME:   DCR B
        JNZ NEXT
        HLT
        END
