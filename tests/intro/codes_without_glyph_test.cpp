// Codes the face has no glyph for and the scroller gives no meaning to (4
// to 31, 129 to 255) in a message, as a hand-edited page or program may hold
// them: each shows as one blank cell, like a space, and reads nothing from
// outside the glyph table.
#include <gtest/gtest.h>

#include <vector>

#include "intro/scroll_state.h"
#include "organiser/loaded_message.h"
#include "tests/support/intro_model.h"

namespace {

// The emblem, `middle`, the emblem and the end: the band once the emblem
// after `middle` has come in whole.
Frame band_with_between_emblems(uint8_t middle) {
    std::vector<uint8_t> message(intro::MESSAGE_LENGTH, intro::END_CODE);
    message[0] = 0x7f;
    message[1] = middle;
    message[2] = 0x7f;
    load_message(message);
    uint32_t frame = frame_fetching(3) - 1;
    return run_intro(intro::LOOP, {frame}).frames[frame];
}

TEST(CodesWithoutAGlyph, EachShowsAsABlankCell) {
    Frame with_space = band_with_between_emblems(' ');
    ASSERT_GT(lit_pixels(with_space), 0);
    for (int code = 0; code < 256; ++code) {
        bool has_meaning = code <= intro::TITLE_CODE_3 ||
                           (code >= intro::FIRST_GLYPH_CODE && code <= intro::LAST_GLYPH_CODE);
        if (has_meaning) continue;
        EXPECT_EQ(band_with_between_emblems(static_cast<uint8_t>(code)), with_space)
            << "code " << code;
    }
}

}  // namespace
