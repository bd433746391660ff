#include "organiser/invitation/character_hints.h"

namespace invitation {
namespace {

// The letter under each accented letter from U+00C0 to U+017F, or '.'
// where the character is no accented letter (Æ, ×, ß, ŉ ...).
const char LATIN_1_LETTERS[] =
    "AAAAAA.CEEEEIIII"  // U+00C0
    "DNOOOOO.OUUUUY.."  // U+00D0
    "aaaaaa.ceeeeiiii"  // U+00E0
    "dnooooo.ouuuuy.y"; // U+00F0
const char EXTENDED_A_LETTERS[] =
    "AaAaAaCcCcCcCcDd"  // U+0100
    "DdEeEeEeEeEeGgGg"  // U+0110
    "GgGgHhHhIiIiIiIi"  // U+0120
    "Ii..JjKk.LlLlLlL"  // U+0130
    "lLlNnNnNn...OoOo"  // U+0140
    "Oo..RrRrRrSsSsSs"  // U+0150
    "SsTtTtTtUuUuUuUu"  // U+0160
    "UuUuWwYyYZzZzZz."; // U+0170

std::string accent_free(uint32_t c) {
    char letter = '.';
    if (c >= 0xC0 && c < 0x100) letter = LATIN_1_LETTERS[c - 0xC0];
    if (c >= 0x100 && c < 0x180) letter = EXTENDED_A_LETTERS[c - 0x100];
    return letter == '.' ? "" : std::string(1, letter);
}

}  // namespace

std::string plain_replacement(uint32_t c) {
    switch (c) {
        case 0x2018: case 0x2019: case 0x201A: case 0x2032: return "'";
        case 0x201C: case 0x201D: case 0x201E: case 0x2033: return "\"";
        case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2212: return "-";
        case 0x2026: return "...";
        case 0xA0: case 0x202F: case 0x2007: return " ";
        default: return accent_free(c);
    }
}

bool is_combining_mark(uint32_t c) {
    return (c >= 0x300 && c <= 0x36F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0xFE20 && c <= 0xFE2F);
}

}  // namespace invitation
