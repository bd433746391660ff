// Every glyph of the face, pixel by pixel, against the stored picture of it
// (tests/intro/face.txt), which the face's properties alone do not pin.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "intro/scroll_state.h"

using namespace intro;

namespace {

using Glyph = std::vector<uint8_t>;

// Bands of glyphs: a line of codes, each heading an eight-pixel column of
// the next eight lines.
std::map<int, Glyph> read_face(const char* path) {
    std::ifstream in(path);
    std::map<int, Glyph> face;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<int> codes;
        for (size_t at = 0; at < line.size(); at += 9) codes.push_back(std::stoi(line.substr(at)));
        for (int row = 0; row < GLYPH_ROWS && std::getline(in, line); ++row) {
            for (size_t i = 0; i < codes.size(); ++i) {
                Glyph& glyph = face[codes[i]];
                glyph.resize(GLYPH_ROWS);
                for (int x = 0; x < 8; ++x)
                    if (line.at(i * 9 + x) == '#') glyph[row] |= 0x80 >> x;
            }
        }
    }
    return face;
}

TEST(GlyphTable, EveryGlyphIsAsThePictureShowsIt) {
    std::map<int, Glyph> face = read_face(FACE_PICTURE);
    ASSERT_EQ(face.size(), GLYPH_COUNT) << "the picture is not read whole";
    for (int code = FIRST_GLYPH_CODE; code <= LAST_GLYPH_CODE; ++code) {
        const uint8_t* rows = glyph_for(static_cast<uint8_t>(code));
        for (int row = 0; row < GLYPH_ROWS; ++row)
            EXPECT_EQ(rows[row], face[code][row]) << "code " << code << " row " << row;
    }
}

}  // namespace
