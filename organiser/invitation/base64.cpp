/*
 * Converts between bytes and base64 text by packing each group of three bytes into a 24-bit number
 * and cutting it into four 6-bit digits, or the reverse.
 */
#include "organiser/invitation/base64.h"

namespace invitation {
namespace {

const char DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int digit_value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string base64_encoded(const std::string& bytes) {
    std::string text;
    for (size_t at = 0; at < bytes.size(); at += 3) {
        size_t count = bytes.size() - at < 3 ? bytes.size() - at : 3;
        unsigned group = 0;
        // Absent bytes count as zero bits. The single byte "M" (0x4D) gives the group 0x4D0000,
        // whose first two digits are T and Q; the other two places become "=", making "TQ==".
        for (size_t i = 0; i < 3; ++i)
            group = group << 8 | (i < count ? static_cast<unsigned char>(bytes[at + i]) : 0);
        for (size_t i = 0; i < 4; ++i)
            text += i <= count ? DIGITS[group >> (18 - 6 * i) & 63] : '=';
    }
    return text;
}

bool base64_decoded(const std::string& text, std::string& bytes) {
    if (text.size() % 4 != 0) return false;
    bytes.clear();
    for (size_t at = 0; at < text.size(); at += 4) {
        bool last = at + 4 == text.size();
        // Padding is counted in the last group only. Any other "=" reaches digit_value, which
        // gives -1, so "AA=A" is refused.
        size_t padding = last ? (text[at + 3] == '=') + (text[at + 2] == '=') : 0;
        unsigned group = 0;
        for (size_t i = 0; i < 4; ++i) {
            int value = i < 4 - padding ? digit_value(text[at + i]) : 0;
            // bytes may already hold earlier groups here, so its content counts only when the
            // result is true.
            if (value < 0) return false;
            group = group << 6 | static_cast<unsigned>(value);
        }
        for (size_t i = 0; i < 3 - padding; ++i) bytes += static_cast<char>(group >> (16 - 8 * i));
    }
    return true;
}

}  // namespace invitation
