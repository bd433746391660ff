// The scroll band: one pixel of movement and one new column per frame.
#pragma once

#include <stdint.h>

namespace intro {

enum StepResult : uint8_t { STEP_CONTINUE, STEP_END_OF_MESSAGE };
enum FetchResult : uint8_t { GLYPH_LOADED, FETCH_END_OF_MESSAGE };

// Screen rows: glyph row k sits on row FIRST + 2k, with a blank row below it.
constexpr uint16_t BAND_FIRST_ROW = 184;
constexpr uint16_t TITLE_FIRST_ROW[4] = {0, 24, 44, 64};  // by title code
constexpr uint16_t RIGHT_EDGE = 319;
constexpr uint8_t LIT_INDEX = 7;    // light grey in the default palette
constexpr uint8_t DARK_INDEX = 0;

StepResult frame_step();
FetchResult fetch_next();
void stamp_title(uint8_t title);
void plot_column();

}  // namespace intro
