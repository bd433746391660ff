# Puts an Enter keystroke into the BIOS keyboard buffer, as if it had been
# typed, so that the next program finds a key waiting from its start.
    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    movb    $0x05, %ah
    movw    $0x1C0D, %cx        # scan code and character of Enter
    int     $0x16
    movw    $0x4C00, %ax
    int     $0x21
