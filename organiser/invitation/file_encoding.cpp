#include "organiser/invitation/file_encoding.h"

#include <algorithm>

namespace invitation {
namespace {

constexpr size_t SAMPLE_BYTES = 256;

bool starts_with(const std::string& bytes, const char* mark, size_t length) {
    return bytes.size() >= length && bytes.compare(0, length, mark, length) == 0;
}

// Every second byte NUL and the bytes between them not: ASCII text in
// UTF-16. `odd` picks the little-endian places of the NULs.
bool nul_every_second_byte(const std::string& bytes, bool odd) {
    size_t pairs = std::min(bytes.size(), SAMPLE_BYTES) / 2;
    if (pairs < 2) return false;
    size_t nul_in_place = 0, nul_elsewhere = 0;
    for (size_t i = 0; i < pairs; ++i) {
        nul_in_place += bytes[2 * i + (odd ? 1 : 0)] == '\0';
        nul_elsewhere += bytes[2 * i + (odd ? 0 : 1)] == '\0';
    }
    return nul_in_place * 4 >= pairs * 3 && nul_elsewhere * 4 < pairs;
}

// The two high bytes of most groups of four NUL and the low one not:
// UTF-32 text of the Basic Multilingual Plane.
bool nul_high_halves(const std::string& bytes, bool little_endian) {
    size_t groups = std::min(bytes.size(), SAMPLE_BYTES) / 4;
    if (groups < 2) return false;
    size_t matching = 0;
    for (size_t i = 0; i < groups; ++i) {
        const char* group = bytes.data() + 4 * i;
        bool high_nul = little_endian ? group[2] == '\0' && group[3] == '\0'
                                      : group[0] == '\0' && group[1] == '\0';
        matching += high_nul && group[little_endian ? 0 : 3] != '\0';
    }
    return matching * 4 >= groups * 3;
}

}  // namespace

std::string wide_encoding(const std::string& bytes) {
    if (starts_with(bytes, "\xFF\xFE\0\0", 4)) return "UTF-32 (little-endian)";
    if (starts_with(bytes, "\0\0\xFE\xFF", 4)) return "UTF-32 (big-endian)";
    if (starts_with(bytes, "\xFF\xFE", 2)) return "UTF-16 (little-endian)";
    if (starts_with(bytes, "\xFE\xFF", 2)) return "UTF-16 (big-endian)";
    if (nul_high_halves(bytes, true)) return "UTF-32 (little-endian)";
    if (nul_high_halves(bytes, false)) return "UTF-32 (big-endian)";
    if (nul_every_second_byte(bytes, true)) return "UTF-16 (little-endian)";
    if (nul_every_second_byte(bytes, false)) return "UTF-16 (big-endian)";
    return "";
}

}  // namespace invitation
