; DAC waveforms (lab_dac.bench): an 8-bit DAC on port A of the 8255. A ramp from 00H up to
; FFH, a triangle's way back down to 00H, then two periods of a square wave (00H, FFH).
        ORG 2000H
        MVI A, 80H
        OUT 83H
        MVI B, 00H
UP:     MOV A, B
        OUT 80H
        INR B
        JNZ UP
DOWN:   DCR B
        MOV A, B
        OUT 80H
        JNZ DOWN
        MVI C, 02H
SQUARE: MVI A, 0FFH
        OUT 80H
        MVI A, 00H
        OUT 80H
        DCR C
        JNZ SQUARE
        HLT
        END
