/* The flat image of a DOS program as it lies in memory from PSP:0100h, one
   segment for code, data and stack. Shared by the .COM and .EXE scripts. */
.text 0x100 : {
    KEEP(*(.text.start))
    *(.text .text.*)
}
.rodata : { *(.rodata .rodata.*) }
.data : { *(.data .data.*) }
__image_end = .;
/* The zeroed data and the stack start on a page of their own: emulators that
   translate code page by page drop a page's translations on every write
   into it. Costs memory only, never file bytes. */
.bss ALIGN(4096) (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.* COMMON)
    __bss_end = .;
}
__bss_length = __bss_end - __bss_start;
/* Call depth is a handful of frames of a few words each. */
__stack_top = ALIGN(__bss_end + 512, 16);
/DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) *(.debug*) }
