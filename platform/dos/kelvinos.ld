/* KELVINOS.COM: one flat image loaded at offset 100h of its segment. Code,
   data and the zeroed data below, the stack at the top of the first 64 KB;
   the heap above it. */
OUTPUT_FORMAT(binary)
ENTRY(_start)

SECTIONS
{
    . = 0x100;
    .text : {
        *(.start)
        *(.text .text.*)
    }
    .rodata : { *(.rodata .rodata.*) }
    .init_array : {
        __init_array_start = .;
        KEEP(*(.init_array .init_array.* .ctors .ctors.*))
        __init_array_end = .;
    }
    .data : { *(.data .data.*) }
    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.* COMMON)
        __bss_end = .;
    }
    /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.fini_array*) *(.dtors*) }
}

__stack_top = 0xFFFC;
/* What the stack has left at the top of the segment. */
ASSERT(__bss_end <= 0xC000, "KELVINOS.COM: code and data leave too little stack below 64 KB")
