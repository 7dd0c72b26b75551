; Leaves B + C in A, written as a textbook would.
        ORG 3000H
START:  MOV A,B        ; first operand
        add c          ; case does not matter
        HLT
        END
