// A message for the scroller's edge frames in place of the built-in one,
// which opens and closes with spaces: the emblem lights the leftmost column
// of its first cell, and M lights the rightmost column of its last, where a
// fully turned glyph would show its dark leftmost column instead.
#include "intro/scroll_state.h"

namespace intro {

const uint8_t MessageText[MESSAGE_LENGTH] = "\x7fWM";

}  // namespace intro
