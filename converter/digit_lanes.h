// Decimal digits of several bytes at once by repeated subtraction: each
// byte sits in its own lane of a machine word, and every step subtracts the
// place value from all lanes that hold at least that much, counting the
// subtractions lane by lane. No lane ever borrows from or carries into its
// neighbour.
#pragma once

#include <stdint.h>

namespace converter {

// Eight lanes on a 64-bit host, four on the 32-bit DOS build.
using Lanes = unsigned long;
constexpr uint8_t LANE_COUNT = sizeof(Lanes);

constexpr Lanes in_every_lane(uint8_t byte) { return ~Lanes(0) / 0xFF * byte; }
constexpr Lanes LANE_HIGH_BITS = in_every_lane(0x80);

// One subtraction of `place` (1 to 128) from each lane it fits in; those
// lanes of `digits` count one more. Setting each lane's top bit before the
// subtraction keeps it from borrowing; a lane of 128 or more always fits.
inline void subtract_where_fits(Lanes* values, Lanes* digits, uint8_t place) {
    Lanes fits = ((*values | LANE_HIGH_BITS) - in_every_lane(place)) | *values;
    fits &= LANE_HIGH_BITS;
    Lanes ones = fits >> 7;
    *values -= ones * place;
    *digits += ones;
}

// The same for lanes all below 128: adding 128 - place cannot carry out of
// them, and the sum's top bit tells whether place fits.
inline void subtract_where_fits_below_128(Lanes* values, Lanes* digits, uint8_t place) {
    Lanes sums = *values + in_every_lane(static_cast<uint8_t>(128 - place));
    Lanes ones = (sums & LANE_HIGH_BITS) >> 7;
    *values -= ones * place;
    *digits += ones;
}

struct LaneDigits {
    Lanes hundreds, tens, units;
};

// Tried as often as each place's digit can be large: a fixed count of
// steps, with no branch for the processor to guess wrong on random data.
inline LaneDigits split_digits(Lanes values) {
    LaneDigits d = {0, 0, 0};
    subtract_where_fits(&values, &d.hundreds, 100);
    subtract_where_fits(&values, &d.hundreds, 100);
    // Below 100 now.
    for (uint8_t step = 0; step < 9; ++step) subtract_where_fits_below_128(&values, &d.tens, 10);
    d.units = values;
    return d;
}

}  // namespace converter
