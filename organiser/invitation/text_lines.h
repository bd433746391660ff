// An invitation file as lines of characters: UTF-8 decoded, a leading byte
// order mark dropped, LF or CR LF line ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace invitation {

// One character of a line, or one byte that is not part of any UTF-8
// sequence (then `code_point` is the byte and `invalid_byte` is set).
struct Character {
    uint32_t code_point;
    bool invalid_byte;
};

using Line = std::vector<Character>;

// A final line end closes the last line rather than starting an empty one.
std::vector<Line> text_lines(const std::string& bytes);

// Lines ended by CR alone, as the old Mac OS wrote them: a CR and no line
// feed anywhere, so that text_lines would see one long line.
bool cr_line_ends(const std::string& bytes);

// The UTF-8 encoding of one code point.
std::string utf8(uint32_t code_point);

}  // namespace invitation
