/* A .COM file is the image itself. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)
/* The program segment prefix, below the image. */
psp_command_tail = 0x81;
SECTIONS {
    INCLUDE image.ld
}
