; Starts the conversion but reads the code at once, before the end of conversion.
        ORG 2000H
        MVI A, 98H
        OUT 83H
        MVI A, 01H
        OUT 82H
        MVI A, 00H
        OUT 82H
        IN 80H
        OUT 81H
        HLT
        END
