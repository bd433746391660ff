/*
 * Splits a file's bytes into lines of decoded characters, and encodes single code points back to
 * UTF-8. text_lines asks decode_at for one sequence at a time and keeps bytes that do not decode
 * as marked characters, so bad input loses nothing and never stops the reading.
 */
#include "organiser/invitation/text_lines.h"

namespace invitation {
namespace {

constexpr uint32_t BYTE_ORDER_MARK = 0xFEFF;

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes the sequence at bytes[at]; `length` gets how many bytes it took,
// 0 when bytes[at] does not start a well-formed sequence.
uint32_t decode_at(const std::string& bytes, size_t at, size_t& length) {
    unsigned char lead = bytes[at];
    length = 0;
    if (lead < 0x80) {
        length = 1;
        return lead;
    }
    size_t extra;
    uint32_t value, smallest;
    // The lead byte's high bits tell how many bytes follow, and `smallest` is the lowest value
    // that needs that length.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, value = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, value = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, value = lead & 0x07, smallest = 0x10000;
    } else {
        return 0;
    }
    // at + extra is the index of the last byte needed, so a sequence cut off by the end of the
    // input is refused.
    if (at + extra >= bytes.size()) return 0;
    for (size_t i = 1; i <= extra; ++i) {
        unsigned char next = bytes[at + i];
        if (!is_continuation(next)) return 0;
        // Each following byte adds six bits: for £, C2 A3, the value goes from 2 to 0xA3.
        value = value << 6 | (next & 0x3F);
    }
    bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    // Overlong forms are refused: C0 80 would decode to 0, below the 0x80 that two bytes start at.
    if (value < smallest || value > 0x10FFFF || surrogate) return 0;
    length = extra + 1;
    return value;
}

}  // namespace

std::vector<Line> text_lines(const std::string& bytes) {
    std::vector<Line> lines;
    Line line;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t length;
        uint32_t code_point = decode_at(bytes, at, length);
        bool invalid = length == 0;
        if (invalid) {
            // Only one byte is taken, so decoding resumes at the very next. Such a byte is 0x80 or
            // more and cannot pass for a line end.
            code_point = static_cast<unsigned char>(bytes[at]);
            length = 1;
        }
        // A CR without LF after it stays in the line as a character.
        bool crlf = code_point == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n';
        if (code_point == '\n' || crlf) {
            lines.push_back(line);
            line.clear();
            at += crlf ? 2 : 1;
            continue;
        }
        if (!(at == 0 && code_point == BYTE_ORDER_MARK)) line.push_back({code_point, invalid});
        at += length;
    }
    // An empty line is stored when its line end is met, so "a" LF LF gives two lines and an empty
    // file none.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

bool cr_line_ends(const std::string& bytes) {
    return bytes.find('\r') != std::string::npos && bytes.find('\n') == std::string::npos;
}

// The value is encoded as given, with no test for surrogates or for values above 0x10FFFF.
std::string utf8(uint32_t code_point) {
    std::string out;
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | code_point >> 6);
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out += static_cast<char>(0xE0 | code_point >> 12);
        out += static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code_point >> 18);
        out += static_cast<char>(0x80 | (code_point >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
    return out;
}

}  // namespace invitation
