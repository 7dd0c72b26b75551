; Factorial of N by repeated multiplication (N! fits in 16 bits for N <= 8)
        org 3000h
        lxi sp, 0ffffh
        lda num
        mov b, a
        lxi h, 1
loop:   mov a, b
        cpi 2
        jc done
        call mul        ; HL = HL * B
        dcr b
        jmp loop
done:   shld result
        hlt
mul:    push b
        xchg            ; DE = the multiplicand
        lxi h, 0
again:  dad d
        dcr b
        jnz again
        pop b
        ret
        org 6000h
num:    db 6
result: ds 2
        end
