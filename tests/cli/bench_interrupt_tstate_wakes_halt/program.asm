; A halt on the bench woken by an interrupt raised at T-state 1000; the routine OUTputs 05
; to port A of the 8255, which the mode word made an output.
        ORG 0000H
        LXI SP, 4000H
        MVI A, 80H      ; mode set: every port an output, mode 0
        OUT 83H
        MVI A, 0BH      ; RST 7.5 unmasked, 6.5 and 5.5 masked
        SIM
        EI
        HLT
        ORG 003CH
        MVI A, 05H
        OUT 80H
        HLT
        END
