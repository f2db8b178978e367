// Entry of KELVINOS.COM and the pieces that must be machine code: the
// processor and memory tests, flat real mode, and the interrupt stubs.
//
// DOS loads a .COM at offset 100h with CS = DS = ES = SS = the PSP's segment.
// Until the processor test has passed, only 8086 instructions are used.
    .code16
    .section .start, "ax"
    .globl _start
_start:
    cld
    // An 8086 always sets flag bits 12 to 15, a 286 in real mode always
    // clears them; only a 386 or later lets them be changed.
    pushf
    popw %ax
    movw %ax, %cx
    andw $0x0FFF, %ax
    pushw %ax
    popf
    pushf
    popw %ax
    andw $0xF000, %ax
    cmpw $0xF000, %ax
    je .Lnot386
    movw %cx, %ax
    orw $0xF000, %ax
    pushw %ax
    popf
    pushf
    popw %ax
    pushw %cx
    popf
    testw $0xF000, %ax
    jz .Lnot386

    // DOS starts a .COM in a block smaller than 64 KB where no larger one is
    // free, with the stack lowered into it; the zeroed data, the stack and the
    // heap here all need the whole segment. The PSP's word at offset 2 is the
    // paragraph just past the program's memory.
    movw 0x02, %ax
    movw %cs, %dx
    subw %dx, %ax
    cmpw $0x1000, %ax
    jb .LnoMemory

    // DOS does not clear what lies past the end of the file.
    movw $__bss_start, %di
    movw $__bss_end, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb

    // The compiler addresses the stack through all of ESP.
    movl $__stack_top, %esp
    calll dosStart
    // dosStart ends the program itself; never here.
    movw $0x4CFF, %ax
    int $0x21

.Lnot386:
    movw $notA386, %dx
    movw $notA386End - notA386, %cx
    jmp .Lrefuse
.LnoMemory:
    movw $noMemory, %dx
    movw $noMemoryEnd - noMemory, %cx
// Writes the CX bytes at DX to standard output and ends with status 1.
.Lrefuse:
    movw $0x4000, %ax
    movw $1, %bx
    int $0x21
    movw $0x4C01, %ax
    int $0x21

notA386:
    .ascii "Kelvinos 2 precisa de um processador 386 ou melhor.\r\n"
notA386End:
// The show's own words for too little memory.
noMemory:
    .ascii "Falta memoria.\r\n"
noMemoryEnd:

    .text
// enterFlatRealMode: a moment in protected mode gives DS, ES, FS and GS a
// 4 GB limit; back in real mode they keep it, so 32-bit offsets reach all of
// memory. Only called in real mode proper (not virtual-8086 mode).
    .globl enterFlatRealMode
enterFlatRealMode:
    pushl %ebx
    pushfw
    cli
    // The descriptor table's linear address: segment * 16 + offset.
    xorl %eax, %eax
    movw %cs, %ax
    shll $4, %eax
    addl $flatGdt, %eax
    movl %eax, flatGdtPointer + 2
    lgdtl flatGdtPointer
    movl %cr0, %eax
    orb $1, %al
    movl %eax, %cr0
    jmp 1f
1:  movw $8, %bx
    movw %bx, %ds
    movw %bx, %es
    movw %bx, %fs
    movw %bx, %gs
    andb $0xFE, %al
    movl %eax, %cr0
    jmp 2f
2:  movw %cs, %ax
    movw %ax, %ds
    movw %ax, %es
    movw %ax, %fs
    movw %ax, %gs
    popfw
    popl %ebx
    retl

// tickStub: what goes on vector 1Ch. A tick can come while DOS or the BIOS
// runs on a stack of its own, so the handler gets the program's stack for
// ticks; the vector is never entered twice, since interrupts stay off.
    .globl tickStub
tickStub:
    incl %cs:ticksCounted
    pushal
    pushw %ds
    pushw %es
    pushw %fs
    pushw %gs
    movw %cs, %ax
    movw %ax, %ds
    movw %ax, %es
    movw %ax, %fs
    movw %ax, %gs
    movw %ss, %dx
    movl %esp, %ebx
    movw %ax, %ss
    movl $tickStackTop, %esp
    pushl %edx
    pushl %ebx
    cld
    calll *tickTarget
    popl %ebx
    popl %edx
    movw %dx, %ss
    movl %ebx, %esp
    popw %gs
    popw %fs
    popw %es
    popw %ds
    popal
    iret

// callPreviousTickVector: calls the vector that tickStub replaced as an
// interrupt would, so that it can end with IRET.
    .globl callPreviousTickVector
callPreviousTickVector:
    pushfw
    lcallw *%cs:previousTickVector
    retl

// breakStub: on vectors 23h (Ctrl-C, from DOS) and 1Bh (Ctrl-Break, from the
// BIOS keyboard handler). Notes the break; the show ends as on ESC. IRET tells
// DOS to carry on with the program.
    .globl breakStub
breakStub:
    movb $1, %cs:breakRequested
    iret

    .data
    .balign 8
flatGdt:
    .quad 0
    // Data, base 0, limit 4 GB (4 KB pages), writable.
    .word 0xFFFF, 0x0000
    .byte 0x00, 0x92, 0xCF, 0x00
flatGdtPointer:
    .word 15
    .long 0

    .globl previousTickVector
previousTickVector:
    .long 0
    .globl tickTarget
tickTarget:
    .long 0
    .globl ticksCounted
ticksCounted:
    .long 0
    .globl breakRequested
breakRequested:
    .byte 0

    .bss
    .balign 16
tickStack:
    .space 1024
tickStackTop:
