// The palette mode 13h loads: 16 EGA colours, 16 greys, 216 hues in nine
// blocks of 24 (three intensities by three saturations), then 8 blacks.
#pragma once

#include <cstdint>

namespace host {

struct Rgb {
    uint8_t r, g, b;
};

// Colours scaled from the DAC's 6 bits to 8 (2Ah becomes AAh).
Rgb vga_default_colour(uint8_t index);

}  // namespace host
