/* An .EXE file: an MZ header without relocations over the same flat image.
   DOS loads the image at PSP + 10h; initial CS and SS of -10h relative to
   that put both back on the PSP, so IP = 0100h runs the image exactly as a
   .COM. Memory beyond the file (BSS and stack) is asked for as minalloc. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)
psp_command_tail = 0x81;
SECTIONS {
    .mz_header 0x100 - 32 : {
        SHORT(0x5A4D)                              /* "MZ" */
        SHORT(__file_bytes % 512)                  /* bytes in the last page */
        SHORT((__file_bytes + 511) / 512)          /* pages, the last one partial */
        SHORT(0)                                   /* relocations */
        SHORT(2)                                   /* header paragraphs */
        SHORT(__memory_paragraphs)                 /* minalloc */
        SHORT(__memory_paragraphs)                 /* maxalloc */
        SHORT(0xFFF0)                              /* SS, relative */
        SHORT(__stack_top)                         /* SP */
        SHORT(0)                                   /* checksum */
        SHORT(_start)                              /* IP */
        SHORT(0xFFF0)                              /* CS, relative */
        SHORT(28)                                  /* relocation table offset */
        SHORT(0)                                   /* overlay */
        LONG(0)                                    /* padding to 2 paragraphs */
    }
    INCLUDE image.ld
    __file_bytes = 32 + __image_end - 0x100;
    __memory_paragraphs = (__stack_top - __image_end + 15) / 16;
}
