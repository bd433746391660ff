// A mode-13h frame as a file's bytes: raw palette indices, their colours,
// or a 4:3 PNG.
#pragma once

#include <cstdint>
#include <string>

std::string raw_frame(const uint8_t* pixels);
// 320 x 200 x 3 bytes: red, green and blue of each pixel, row by row.
std::string rgb_frame(const uint8_t* pixels);
// 1280 x 960, each pixel widened and heightened as a VGA monitor shows it;
// "" if the encoder fails.
std::string png_frame(const uint8_t* pixels);
