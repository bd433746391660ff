#include "converter/converter.h"

namespace converter {
namespace {

// The largest power of ten a 64-bit size can hold is 10 to the 19th.
constexpr uint8_t TOP_EXPONENT = 19;

// Built by shifts and adds, so the DOS build needs no table and no division.
platform::FileSize power_of_ten(uint8_t exponent) {
    platform::FileSize power = 1;
    while (exponent-- != 0) power = (power << 3) + (power << 1);
    return power;
}

}  // namespace

void print_size(platform::FileSize value) {
    bool digit_shown = false;
    for (uint8_t exponent = TOP_EXPONENT;; --exponent) {
        platform::FileSize place = power_of_ten(exponent);
        char digit = '0';
        while (value >= place) {
            value -= place;
            ++digit;
        }
        if (digit != '0') digit_shown = true;
        if (digit_shown || exponent == 0) platform::display_output(digit);
        if (exponent == 0) return;
    }
}

}  // namespace converter
