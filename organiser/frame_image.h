// Saving a mode-13h frame: raw palette indices, or a 4:3 picture.
#pragma once

#include <cstdint>
#include <string>

bool write_raw_frame(const std::string& path, const uint8_t* pixels);
// 1280 x 960, each pixel widened and heightened as a VGA monitor shows it.
bool write_png_frame(const std::string& path, const uint8_t* pixels);
