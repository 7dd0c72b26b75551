; Division by repeated subtraction: quotient in C, remainder in A
DIVIDEND EQU 100
DIVISOR  EQU 7
        ORG 3000H
        MVI A, DIVIDEND
        MVI B, DIVISOR
        MVI C, 0
AGAIN:  CMP B
        JC STOP
        SUB B
        INR C
        JMP AGAIN
STOP:   HLT
        END
