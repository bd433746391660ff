/*
 * Turns a frame's 64,000 palette indices into one string of bytes. The raw form is a plain copy,
 * while the other two look each index up in the default VGA palette. The PNG form enlarges the
 * frame first, then stb encodes it and append_to gathers the output.
 */
#include "organiser/frame_image.h"

#include <stb_image_write.h>

#include <vector>

#include "platform/common/vga_palette.h"
#include "platform/services.h"

namespace {

constexpr int WIDTH = platform::SCREEN_WIDTH, HEIGHT = platform::SCREEN_HEIGHT;
constexpr int PICTURE_WIDTH = 1280, PICTURE_HEIGHT = 960;

// stb hands the encoded picture over in pieces.
void append_to(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<size_t>(size));
}

}  // namespace

std::string raw_frame(const uint8_t* pixels) {
    return std::string(reinterpret_cast<const char*>(pixels), WIDTH * HEIGHT);
}

std::string rgb_frame(const uint8_t* pixels) {
    std::string rgb(WIDTH * HEIGHT * 3, '\0');
    for (int i = 0; i < WIDTH * HEIGHT; ++i) {
        host::Rgb c = host::vga_default_colour(pixels[i]);
        rgb[3 * i] = static_cast<char>(c.r);
        rgb[3 * i + 1] = static_cast<char>(c.g);
        rgb[3 * i + 2] = static_cast<char>(c.b);
    }
    return rgb;
}

std::string png_frame(const uint8_t* pixels) {
    std::vector<uint8_t> rgb(PICTURE_WIDTH * PICTURE_HEIGHT * 3);
    uint8_t* out = rgb.data();
    for (int y = 0; y < PICTURE_HEIGHT; ++y) {
        // Integer division repeats source rows: 960 / 200 is 4.8, so rows 0 to 3 fill five picture
        // rows each and row 4 fills four (20 to 23), then the pattern repeats.
        const uint8_t* row = pixels + (y * HEIGHT / PICTURE_HEIGHT) * WIDTH;
        for (int x = 0; x < PICTURE_WIDTH; ++x) {
            host::Rgb c = host::vga_default_colour(row[x * WIDTH / PICTURE_WIDTH]);
            *out++ = c.r;
            *out++ = c.g;
            *out++ = c.b;
        }
    }
    std::string png;
    // On failure the pieces gathered so far are dropped, so a caller can test for an empty string.
    if (!stbi_write_png_to_func(append_to, &png, PICTURE_WIDTH, PICTURE_HEIGHT, 3, rgb.data(),
                                PICTURE_WIDTH * 3))
        return "";
    return png;
}
