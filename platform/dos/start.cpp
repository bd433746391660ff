// Entry of every DOS program. DOS jumps to PSP:0100h with CS = DS = ES; the
// MZ header of an .EXE sets CS and SS to match. The compiled code assumes one
// flat 64 KiB segment (SS = DS = ES) and zero high halves in ESP and in the
// registers it forms addresses in.
asm(R"(
    .pushsection .text.start, "ax"
    .globl _start
_start:
    cld
    movl    $__stack_top, %esp
    xorl    %eax, %eax
    movl    $__bss_start, %edi
    movl    $__bss_length, %ecx
    rep stosb
    movw    $0xA000, %ax            # FS stays on the mode-13h frame buffer
    movw    %ax, %fs
    calll   _ZN8platform12program_mainEv  # ends through terminate()
    movw    $0x4C00, %ax
    int     $0x21
    .popsection
)");
