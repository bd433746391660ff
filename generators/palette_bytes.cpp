// Writes the VGA default palette as 256 R, G, B byte triples, for the page.
#include <cstdio>

#include "platform/common/vga_palette.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: palette_bytes OUT\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) return 1;
    for (int i = 0; i < 256; ++i) {
        host::Rgb c = host::vga_default_colour(static_cast<uint8_t>(i));
        std::fputc(c.r, out);
        std::fputc(c.g, out);
        std::fputc(c.b, out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
