// Names from the command tail as DOS keeps it.
#include <gtest/gtest.h>

#include "platform/common/command_tail.h"
#include "tests/support/converter_cases.h"

namespace {

// The tests give raw command tails to dos::parse_command_tail and check whether it finds two names
// and which bytes they hold. The same tails go through model_parse_tail, so the table, the parser
// and the model must agree. A separate test covers the output pointers when no names are found.
struct TailCase {
    const char* name;
    std::string tail;
    bool found;
    std::string source = {}, dest = {};  // left empty where no names are found
};

void PrintTo(const TailCase& c, std::ostream* os) { print_case_name(c.name, os); }

std::string many(char c, size_t n) { return std::string(n, c); }

// A name counts once a space or CR ends it within the first 126 bytes. "a " and 123 b's take 125,
// so a space or CR as the 126th still ends the name; with 124 b's the CR is the 127th byte and
// comes too late.
const TailCase TAIL_CASES[] = {
    {"empty", "\r", false},
    {"spaces only", "      \r", false},
    {"one name", "a.bin\r", false},
    {"one name and spaces", "a.bin   \r", false},
    {"two names", "a.bin b.inc\r", true, "a.bin", "b.inc"},
    {"leading and repeated spaces", "  a.bin    b.inc  \r", true, "a.bin", "b.inc"},
    {"third name ignored", "a.bin b.inc c.txt\r", true, "a.bin", "b.inc"},
    {"tab inside a name", "a\tb.bin c\td.inc\r", true, "a\tb.bin", "c\td.inc"},
    {"tab does not separate", "a.bin\tb.inc\r", false},
    {"bytes kept as typed", "A.Bin ..\\X\\b.INC\r", true, "A.Bin", "..\\X\\b.INC"},
    {"second name up to the last position", "a " + many('b', 124), false},
    {"second name up to the last position then CR", "a " + many('b', 124) + "\r", false},
    {"space in the last position", "a " + many('b', 123) + " ", true, "a", many('b', 123)},
    {"CR in the last position", "a " + many('b', 123) + "\r", true, "a", many('b', 123)},
    {"longest first name", many('a', 123) + " b ", true, many('a', 123), "b"},
    {"first name to the bound", many('a', 126), false},
    {"spaces to the bound", "a" + many(' ', 125), false},
    {"third name crosses the bound", "a b " + many('c', 122), true, "a", "b"},
};

class CommandTail : public testing::TestWithParam<TailCase> {};

// The tail sits in a buffer of exactly its own length, so a look past its
// last byte is a fault the sanitizers see.
TEST_P(CommandTail, FindsTheTwoNames) {
    const TailCase& c = GetParam();
    std::vector<char> tail(c.tail.begin(), c.tail.end());
    const char* source = nullptr;
    const char* dest = nullptr;
    // This must stop the test on a mismatch: the pointers may still be null, and a std::string
    // cannot be built from null.
    ASSERT_EQ(dos::parse_command_tail(tail.data(), &source, &dest), c.found);
    if (c.found) {
        EXPECT_EQ(std::string(source), c.source);
        EXPECT_EQ(std::string(dest), c.dest);
    }
    ModelNames model = model_parse_tail(c.tail);
    EXPECT_EQ(model.found, c.found) << "the model disagrees with the case";
    // On rows without names this also requires the model to return both names empty.
    EXPECT_EQ(model.source, c.source);
    EXPECT_EQ(model.dest, c.dest);
}

INSTANTIATE_TEST_SUITE_P(Tails, CommandTail, testing::ValuesIn(TAIL_CASES), CaseName());

// The instantiated suite is called Tails/CommandTail, so this plain test can share the name.
TEST(CommandTail, FailureLeavesTheNamesAlone) {
    const char* source = "kept";
    const char* dest = "kept";
    EXPECT_FALSE(dos::parse_command_tail("a.bin\r", &source, &dest));
    EXPECT_STREQ(source, "kept");
    EXPECT_STREQ(dest, "kept");
}

}  // namespace
