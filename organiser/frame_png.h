// A mode-13h frame as a PNG file's bytes: 1280 x 960, each pixel widened
// and heightened as a VGA monitor shows it. Made in memory, so that the
// tools write it with checked calls and the editor page makes the same.
#pragma once

#include <cstdint>
#include <string>

std::string png_of_frame(const uint8_t* pixels);
