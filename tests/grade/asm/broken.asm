        ORG 3000H
        MOV A,X
        JMP NOWHERE
        HLT
