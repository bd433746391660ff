#include "organiser/frame_image.h"

#include <stb_image_write.h>

#include <cstdio>
#include <vector>

#include "platform/common/vga_palette.h"
#include "platform/services.h"

namespace {

constexpr int WIDTH = platform::SCREEN_WIDTH, HEIGHT = platform::SCREEN_HEIGHT;
constexpr int PICTURE_WIDTH = 1280, PICTURE_HEIGHT = 960;

}  // namespace

bool write_raw_frame(const std::string& path, const uint8_t* pixels) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(pixels, 1, WIDTH * HEIGHT, f) == WIDTH * HEIGHT;
    return std::fclose(f) == 0 && ok;
}

bool write_png_frame(const std::string& path, const uint8_t* pixels) {
    std::vector<uint8_t> rgb(PICTURE_WIDTH * PICTURE_HEIGHT * 3);
    uint8_t* out = rgb.data();
    for (int y = 0; y < PICTURE_HEIGHT; ++y) {
        const uint8_t* row = pixels + (y * HEIGHT / PICTURE_HEIGHT) * WIDTH;
        for (int x = 0; x < PICTURE_WIDTH; ++x) {
            host::Rgb c = host::vga_default_colour(row[x * WIDTH / PICTURE_WIDTH]);
            *out++ = c.r;
            *out++ = c.g;
            *out++ = c.b;
        }
    }
    return stbi_write_png(path.c_str(), PICTURE_WIDTH, PICTURE_HEIGHT, 3, rgb.data(),
                          PICTURE_WIDTH * 3) != 0;
}
