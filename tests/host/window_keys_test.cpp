// Which keys pressed in the window reach the program as a keystroke: the
// table the web page is tested with too, so that both follow one rule.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/video/window/window_keys.h"

namespace {

using host::KeyMeaning;

// Reads the shared key table, turns each row into an SDL scancode, modifier bits, a repeat flag
// and an expected meaning, and checks host::key_meaning against it. The rows are parsed while the
// tests are registered, one test per row, and once more inside the last test. A word the parser
// does not know is reported as a failure and parsing goes on.
struct KeyCase {
    std::string name;
    SDL_Scancode key;
    uint16_t modifiers;
    bool repeat;
    KeyMeaning meaning;
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

// Strips spaces only, not tabs; text that is all spaces becomes "".
std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// Names are separated by white space and their bits combined: "shift ctrl" gives KMOD_LSHIFT |
// KMOD_LCTRL, and an empty column KMOD_NONE.
uint16_t modifiers_named(const std::string& names) {
    static const std::pair<const char*, uint16_t> MODIFIERS[] = {
        {"shift", KMOD_LSHIFT}, {"ctrl", KMOD_LCTRL}, {"alt", KMOD_LALT},
        {"altgr", KMOD_RALT},   {"meta", KMOD_LGUI},  {"numlock", KMOD_NUM}};
    uint16_t bits = KMOD_NONE;
    std::istringstream words(names);
    for (std::string word; words >> word;) {
        bool known = false;
        for (auto [name, bit] : MODIFIERS) {
            // The comma keeps both assignments under the one if.
            if (word == name) bits |= bit, known = true;
        }
        if (!known) ADD_FAILURE() << "unknown modifier " << word;
    }
    return bits;
}

KeyMeaning meaning_named(const std::string& name) {
    if (name == "keystroke") return KeyMeaning::KEYSTROKE;
    if (name == "fullscreen") return KeyMeaning::TOGGLE_FULLSCREEN;
    if (name != "nothing") ADD_FAILURE() << "unknown meaning " << name;
    return KeyMeaning::NOTHING;
}

// name | DOM key | DOM code | key code | SDL scancode | held | repeat | meaning
std::vector<KeyCase> key_cases() {
    std::vector<KeyCase> cases;
    std::ifstream table(KEY_CASES_PATH);
    for (std::string line; std::getline(table, line);) {
        // A comment needs its # in the first column. A line of spaces is not skipped but fails the
        // column count.
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::istringstream columns(line);
        // getline yields no field after a final '|', so a row ending in one comes out a column
        // short.
        for (std::string field; std::getline(columns, field, '|');) fields.push_back(trimmed(field));
        if (fields.size() != 8) {
            ADD_FAILURE() << "not eight columns: " << line;
            continue;
        }
        // Columns 1 to 3 describe the key to the web page and are not used here.
        SDL_Scancode key = SDL_GetScancodeFromName(fields[4].c_str());
        if (key == SDL_SCANCODE_UNKNOWN) ADD_FAILURE() << "no SDL scancode " << fields[4];
        cases.push_back({fields[0], key, modifiers_named(fields[5]), fields[6] == "yes",
                         meaning_named(fields[7])});
    }
    return cases;
}

class WindowKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(WindowKeys, MeanWhatThePageAndAPcKeyboardMean) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(host::key_meaning(c.key, c.modifiers, c.repeat), c.meaning);
}

INSTANTIATE_TEST_SUITE_P(Keys, WindowKeys, ::testing::ValuesIn(key_cases()),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                             // Used as it stands, so names in the table must be unique and made of
                             // letters, digits and underscores, as GoogleTest requires.
                             return info.param.name;
                         });

// A table that cannot be opened gives no rows and so no WindowKeys tests; this lower bound turns
// that into a failure.
TEST(WindowKeyTable, HoldsTheCases) { EXPECT_GE(key_cases().size(), 30u); }

}  // namespace
