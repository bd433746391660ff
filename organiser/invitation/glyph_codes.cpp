#include "organiser/invitation/glyph_codes.h"

#include <cstdio>

#include "organiser/invitation/character_hints.h"

namespace invitation {
namespace {

constexpr uint32_t BACKQUOTE = '`';
constexpr uint32_t POUND_SIGN = 0xA3;
constexpr uint8_t POUND_CODE = 96;
constexpr uint32_t NO_BREAK_SPACE = 0xA0;

std::string code_point_name(uint32_t code_point) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code_point));
    return name;
}

// Characters that would not show between quotes: controls, spaces other
// than the plain one, marks of direction and joining, the byte order mark.
bool shows_between_quotes(uint32_t c) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;
    if (c == 0xAD || c == 0xFEFF || c == 0x2028 || c == 0x2029) return false;
    if ((c >= 0x2000 && c <= 0x200F) || (c >= 0x202A && c <= 0x202F)) return false;
    if (c >= 0x2060 && c <= 0x206F) return false;
    return c != 0xA0 && c != 0x3000;
}

}  // namespace

bool glyph_code(const Character& character, uint8_t& code) {
    uint32_t c = character.code_point;
    if (character.invalid_byte) return false;
    if (c == POUND_SIGN) {
        code = POUND_CODE;
        return true;
    }
    if (c < 32 || c > 126 || c == BACKQUOTE) return false;
    code = static_cast<uint8_t>(c);
    return true;
}

std::string no_glyph_reason(const Character& character) {
    uint32_t c = character.code_point;
    if (character.invalid_byte) {
        char text[64];
        std::snprintf(text, sizeof text, "byte 0x%02X is not UTF-8; save the file as UTF-8",
                      static_cast<unsigned>(c));
        return text;
    }
    if (c == '\t') return "a tab has no glyph; use spaces";
    if (c == BACKQUOTE) return "'`' has no glyph; write £ for the pound sign";
    if (is_combining_mark(c)) return code_point_name(c) + " is a combining mark with no letter before it";
    std::string reason = shows_between_quotes(c) ? "'" + utf8(c) + "' (" + code_point_name(c) + ")"
                         : c == NO_BREAK_SPACE   ? "a no-break space (" + code_point_name(c) + ")"
                                                 : code_point_name(c);
    reason += " has no glyph";
    std::string plain = plain_replacement(c);
    if (plain == " ") return reason + "; write a plain space";
    if (!plain.empty()) return reason + "; write " + plain + " instead";
    return reason;
}

std::string marked_letter_reason(const Line& marked) {
    std::string written, marks;
    for (const Character& c : marked) written += utf8(c.code_point);
    for (size_t i = 1; i < marked.size(); ++i)
        marks += (i > 1 ? ", " : "") + code_point_name(marked[i].code_point);
    std::string letter = utf8(marked[0].code_point);
    std::string reason = "'" + written + "' is '" + letter + "' with the combining mark" +
                         (marked.size() > 2 ? "s " : " ") + marks +
                         (marked.size() > 2 ? ", which have no glyph" : ", which has no glyph");
    uint8_t code;
    if (glyph_code(marked[0], code)) return reason + "; write " + letter + " instead";
    std::string plain = plain_replacement(marked[0].code_point);
    return plain.empty() ? reason : reason + "; write " + plain + " instead";
}

std::string written_form(uint8_t code) {
    return code == POUND_CODE ? utf8(POUND_SIGN) : std::string(1, static_cast<char>(code));
}

}  // namespace invitation
