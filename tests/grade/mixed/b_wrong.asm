        ORG 3000H
        MOV A,B
        SUB C
        HLT
