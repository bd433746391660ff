# Reports what a program left behind: the return code is the BIOS video mode,
# plus 80h while a keystroke waits in the keyboard buffer.
    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    movb    $0x0F, %ah          # current video mode in AL
    int     $0x10
    andb    $0x7F, %al          # some BIOSes keep the no-clear bit of the set
    movb    %al, %bl
    movb    $0x01, %ah          # zero flag clear: a keystroke waits
    int     $0x16
    jz      1f
    orb     $0x80, %bl
1:  movb    %bl, %al
    movb    $0x4C, %ah
    int     $0x21
