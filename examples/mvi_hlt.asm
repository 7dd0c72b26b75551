; Load 05 into the accumulator and halt: the smallest program.
        ORG 3000H
        MVI A, 05H      ; A = 05
        HLT
        END
