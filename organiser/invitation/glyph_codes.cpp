/*
 * Maps characters to the scroller's glyph codes and back, and words the reason when a character
 * has none. glyph_code decides, written_form goes the other way, and the reason functions put the
 * message together, taking what to write instead from plain_replacement. A character is quoted
 * where it would be visible and named by its code point where it would not.
 */
#include "organiser/invitation/glyph_codes.h"

#include <cstdio>

#include "organiser/invitation/character_hints.h"
#include "organiser/invitation/invitation_file.h"

namespace invitation {
namespace {

constexpr uint32_t BACKQUOTE = '`';
constexpr uint32_t POUND_SIGN = 0xA3;
constexpr uint8_t POUND_CODE = 96;
constexpr uint32_t NO_BREAK_SPACE = 0xA0;
// A fault line stays short: only this many marks or bytes are named.
constexpr size_t MARKS_NAMED = 3;
constexpr size_t BYTES_NAMED = 4;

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

// "the combining mark U+0301", "the combining marks U+0308, U+0301", or
// for many "40 combining marks (U+0301, U+0301, U+0301 and 37 more)".
std::string marks_named(const Line& marked) {
    // marked[0] is the letter, so the marks begin at index 1; there must be a letter and at least
    // one mark.
    size_t count = marked.size() - 1;
    std::string names;
    for (size_t i = 1; i <= count && i <= MARKS_NAMED; ++i)
        names += (i > 1 ? ", " : "") + code_point_name(marked[i].code_point);
    if (count == 1) return "the combining mark " + names;
    if (count <= MARKS_NAMED) return "the combining marks " + names;
    return with_thousands(count) + " combining marks (" + names + " and " +
           with_thousands(count - MARKS_NAMED) + " more)";
}

// Marks after a space, a tab or a control character, which would not show
// between quotes: the character named, never written out.
std::string unshown_letter_reason(uint32_t letter, size_t count, const std::string& marks) {
    if (letter == ' ')
        return "a space with " + marks + (count > 1 ? ", which have no glyph; remove them"
                                                    : ", which has no glyph; remove it");
    if (letter == '\t') return "a tab with " + marks + " has no glyph; use spaces";
    return code_point_name(letter) + " with " + marks + " has no glyph";
}

}  // namespace

// Leaves code untouched when it returns false; codes_of relies on this, having set it to 0 to hold
// the refused character's place.
bool glyph_code(const Character& character, uint8_t& code) {
    uint32_t c = character.code_point;
    // Comes before the code point is looked at: for such a byte code_point holds the byte's own
    // value, and a stray 0xA3 would otherwise pass for the pound sign.
    if (character.invalid_byte) return false;
    if (c == POUND_SIGN) {
        code = POUND_CODE;
        return true;
    }
    if (c < 32 || c > 126 || c == BACKQUOTE) return false;
    code = static_cast<uint8_t>(c);
    return true;
}

// The tests run from the particular to the general: the tab, the backquote and a lone mark get
// wording of their own before the quoted form is tried, which would hang a mark on the opening
// quote.
std::string no_glyph_reason(const Character& character) {
    uint32_t c = character.code_point;
    if (character.invalid_byte) return not_utf8_reason(Line{character});
    if (c == '\t') return "a tab has no glyph; use spaces";
    if (c == BACKQUOTE) return "'`' has no glyph; write £ for the pound sign";
    if (is_combining_mark(c)) return code_point_name(c) + " is a combining mark with no letter before it";
    std::string reason = shows_between_quotes(c) ? "'" + utf8(c) + "' (" + code_point_name(c) + ")"
                         : c == NO_BREAK_SPACE   ? "a no-break space (" + code_point_name(c) + ")"
                                                 : code_point_name(c);
    reason += " has no glyph";
    std::string plain = plain_replacement(c);
    // A space written bare after "write" would not be seen, so it is named in words.
    if (plain == " ") return reason + "; write a plain space";
    if (!plain.empty()) return reason + "; write " + plain + " instead";
    return reason;
}

std::string not_utf8_reason(const Line& bytes) {
    std::string listed;
    for (size_t i = 0; i < bytes.size() && i < BYTES_NAMED; ++i) {
        char hex[8];
        std::snprintf(hex, sizeof hex, " 0x%02X", static_cast<unsigned>(bytes[i].code_point));
        listed += hex;
    }
    // Six bytes in a run list four and then "and 2 more".
    if (bytes.size() > BYTES_NAMED) listed += " and " + with_thousands(bytes.size() - BYTES_NAMED) + " more";
    return (bytes.size() == 1 ? "byte" : "bytes") + listed +
           (bytes.size() == 1 ? " is" : " are") + " not UTF-8; save the file as UTF-8";
}

std::string marked_letter_reason(const Line& marked) {
    uint32_t letter = marked[0].code_point;
    size_t count = marked.size() - 1;
    std::string marks = marks_named(marked);
    // shows_between_quotes lets the plain space through, so it is tested by itself here.
    if (letter == ' ' || !shows_between_quotes(letter)) return unshown_letter_reason(letter, count, marks);
    std::string reason = "'" + utf8(letter) + "' with " + marks +
                         (count > 1 ? ", which have no glyph" : ", which has no glyph");
    // Up to three marks, the message opens with the letter and marks as written, then takes them
    // apart by name; longer runs leave that opening out.
    if (count <= MARKS_NAMED) {
        std::string written;
        for (const Character& c : marked) written += utf8(c.code_point);
        reason = "'" + written + "' is " + reason;
    }
    uint8_t code;
    // A letter with a glyph is its own hint: e with U+0301 ends in "write e instead".
    if (glyph_code(marked[0], code)) return reason + "; write " + utf8(letter) + " instead";
    std::string plain = plain_replacement(letter);
    return plain.empty() ? reason : reason + "; write " + plain + " instead";
}

std::string written_form(uint8_t code) {
    return code == POUND_CODE ? utf8(POUND_SIGN) : std::string(1, static_cast<char>(code));
}

}  // namespace invitation
