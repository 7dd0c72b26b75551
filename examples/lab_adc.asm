; Reading an ADC (lab_adc.bench): its data on port A (input), START on PC0 (C lower an
; output), end of conversion on PC7 (C upper an input); the code it reads goes to the LEDs
; on port B. START high then low starts a conversion; the program waits for EOC high.
        ORG 2000H
        MVI A, 98H
        OUT 83H
        MVI A, 01H
        OUT 82H
        MVI A, 00H
        OUT 82H
WAIT:   IN 82H
        ANI 80H
        JZ WAIT
        IN 80H
        OUT 81H
        HLT
        END
