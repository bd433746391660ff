/*
 * Enlarges a 320 x 200 frame of palette indices to 1280 x 960 RGB, then has stb encode it in
 * memory, with append gathering the pieces into the returned string.
 */
#include "organiser/frame_png.h"

#include <stb_image_write.h>

#include <vector>

#include "platform/common/vga_palette.h"

namespace {

constexpr int WIDTH = 320, HEIGHT = 200;
constexpr int PICTURE_WIDTH = 1280, PICTURE_HEIGHT = 960;

void append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
}

}  // namespace

std::string png_of_frame(const uint8_t* pixels) {
    std::vector<uint8_t> rgb(PICTURE_WIDTH * PICTURE_HEIGHT * 3);
    uint8_t* out = rgb.data();
    for (int y = 0; y < PICTURE_HEIGHT; ++y) {
        // Picture rows 0 to 4 give source row 0 and row 5 gives 1000 / 960 = 1; across, each pixel
        // fills exactly four columns.
        const uint8_t* row = pixels + (y * HEIGHT / PICTURE_HEIGHT) * WIDTH;
        for (int x = 0; x < PICTURE_WIDTH; ++x) {
            host::Rgb c = host::vga_default_colour(row[x * WIDTH / PICTURE_WIDTH]);
            *out++ = c.r;
            *out++ = c.g;
            *out++ = c.b;
        }
    }
    std::string png;
    stbi_write_png_to_func(append, &png, PICTURE_WIDTH, PICTURE_HEIGHT, 3, rgb.data(),
                           PICTURE_WIDTH * 3);
    return png;
}
