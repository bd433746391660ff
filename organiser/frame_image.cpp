#include "organiser/frame_image.h"

#include <cstdio>

#include "organiser/frame_png.h"

namespace {

constexpr size_t FRAME_BYTES = 320 * 200;

bool write_file(const std::string& path, const void* bytes, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

}  // namespace

bool write_raw_frame(const std::string& path, const uint8_t* pixels) {
    return write_file(path, pixels, FRAME_BYTES);
}

bool write_png_frame(const std::string& path, const uint8_t* pixels) {
    std::string png = png_of_frame(pixels);
    return !png.empty() && write_file(path, png.data(), png.size());
}
