// byteloom as the DOS build links it: names from the raw command tail.
#include <gtest/gtest.h>

#include "tests/support/converter_cases.h"

namespace {

// converts chooses between two sets of expectations: the finished conversion of a.bin into b.inc,
// or the usage text and return code 1.
struct TailRunCase {
    const char* name;
    std::string tail;
    bool converts;
};

void PrintTo(const TailRunCase& c, std::ostream* os) { print_case_name(c.name, os); }

// The last row has 6 + 120 = 126 characters before its CR and holds two names, yet it must end in
// the usage text.
const TailRunCase TAIL_RUN_CASES[] = {
    {"spaced names", "  a.bin    b.inc  \r", true},
    {"third name ignored", "a.bin b.inc c.txt\r", true},
    {"empty tail", "\r", false},
    {"one name", "a.bin\r", false},
    {"tail reaches the bound", "a.bin " + std::string(120, 'b') + "\r", false},
};

class TailNames : public testing::TestWithParam<TailRunCase> {};

TEST_P(TailNames, ConvertFromTheTail) {
    const TailRunCase& c = GetParam();
    ConverterSetup setup;
    setup.command_tail = c.tail;
    setup.arguments = {"x.bin", "y.inc"};  // the DOS form never looks at these
    setup.files["a.bin"] = sample_bytes(300);
    // x.bin exists as well, so a run that took its names from the arguments would succeed and give
    // itself away by creating y.inc.
    setup.files["x.bin"] = sample_bytes(5);
    ConverterRun run = run_converter(setup);
    EXPECT_FALSE(run.has("y.inc"));
    EXPECT_FALSE(run.has("c.txt"));
    if (c.converts) {
        EXPECT_EQ(run.console, BANNER_TEXT + size_report("a.bin", 300) + COMPLETE_TEXT);
        EXPECT_EQ(run.text("b.inc"), model_db_text(sample_bytes(300)));
        EXPECT_EQ(run.result.return_code, 0);
    } else {
        EXPECT_EQ(run.console, BANNER_TEXT + USAGE_TEXT);
        // Just the two sources put in above remain, so a refused tail creates no destination.
        EXPECT_EQ(run.files.size(), 2u);
        EXPECT_EQ(run.result.return_code, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Tails, TailNames, testing::ValuesIn(TAIL_RUN_CASES), CaseName());

}  // namespace
