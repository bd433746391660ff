// Digits of a word's bytes at once: every value in every lane, beside
// neighbours that would show any borrow or carry between lanes.
#include <gtest/gtest.h>

#include "converter/digit_lanes.h"

namespace {

using converter::Lanes;
using converter::LANE_COUNT;

uint8_t lane(Lanes word, unsigned i) { return static_cast<uint8_t>(word >> (8 * i)); }

TEST(DigitLanes, EveryValueInEveryLane) {
    for (uint8_t neighbour : {0, 9, 10, 99, 100, 127, 128, 255}) {
        for (unsigned at = 0; at < LANE_COUNT; ++at) {
            for (int value = 0; value < 256; ++value) {
                Lanes word = converter::in_every_lane(neighbour);
                word &= ~(Lanes{0xFF} << (8 * at));
                word |= static_cast<Lanes>(value) << (8 * at);
                converter::LaneDigits d = converter::split_digits(word);
                for (unsigned i = 0; i < LANE_COUNT; ++i) {
                    int v = i == at ? value : neighbour;
                    ASSERT_EQ(lane(d.hundreds, i), v / 100) << v << " in lane " << i;
                    ASSERT_EQ(lane(d.tens, i), v / 10 % 10) << v << " in lane " << i;
                    ASSERT_EQ(lane(d.units, i), v % 10) << v << " in lane " << i;
                }
            }
        }
    }
}

}  // namespace
