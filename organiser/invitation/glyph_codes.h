// Which characters the scroller's face can draw, and the code of each: the
// printable ASCII characters but the backquote, whose code 96 holds the
// face's pound sign, written £.
#pragma once

#include <cstdint>
#include <string>

#include "organiser/invitation/text_lines.h"

namespace invitation {

// False when the character has no glyph.
bool glyph_code(const Character& character, uint8_t& code);

// Why a character with no glyph is refused, for a fault message.
std::string no_glyph_reason(const Character& character);

// Why bytes that are not UTF-8 (one run of them) are refused.
std::string not_utf8_reason(const Line& bytes);

// Why a letter followed by combining marks (`marked`: the letter, then
// the marks) is refused. Characters that would not show between quotes
// (a tab, NUL) are named by their code points.
std::string marked_letter_reason(const Line& marked);

// A glyph code as the file writes it: 96 as £.
std::string written_form(uint8_t code);

}  // namespace invitation
