; A subroutine that uses the stack: ONES counts the 1 bits of A. It saves BC on the
; stack, so the caller's loop counter in B survives the call.
        ORG 3000H
        LXI SP, 8000H
        LXI H, BYTES
        LXI D, COUNTS
        MVI B, 4        ; four bytes
NEXT:   MOV A, M
        CALL ONES
        STAX D
        INX H
        INX D
        DCR B
        JNZ NEXT
        HLT

; ONES: A = the number of 1 bits of A; B and C are kept.
ONES:   PUSH B
        MVI C, 8        ; eight bits
        MVI B, 0        ; the count
SHIFT:  RRC             ; bit 0 into CY; eight turns bring A back
        JNC ZERO
        INR B
ZERO:   DCR C
        JNZ SHIFT
        MOV A, B
        POP B
        RET

        ORG 6000H
BYTES:  DB 0FFH, 00H, 55H, 81H
COUNTS: DS 4
        END
