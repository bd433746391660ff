// A destination that is the source, by its own name or a link, is refused
// before anything is created; a copy of it is converted like any file.
#include <gtest/gtest.h>

#include "tests/support/converter_cases.h"

namespace {

// Each pair in links holds the link's name, then the file it leads to, so {"b.inc", "a.bin"} makes
// b.inc a second way to reach a.bin.
struct SameFileCase {
    const char* name;
    std::string dest;
    std::vector<std::pair<std::string, std::string>> links;
};

void PrintTo(const SameFileCase& c, std::ostream* os) { print_case_name(c.name, os); }

const SameFileCase SAME_FILE_CASES[] = {
    {"same name", "a.bin", {}},
    {"link to the source", "b.inc", {{"b.inc", "a.bin"}}},
};

class SameFile : public testing::TestWithParam<SameFileCase> {};

TEST_P(SameFile, RefusedBeforeAnythingIsCreated) {
    const SameFileCase& c = GetParam();
    ConverterSetup setup;
    setup.arguments = {"a.bin", c.dest};
    // The run is refused, so these 600 bytes must come back unchanged under both names below.
    setup.files["a.bin"] = sample_bytes(600);
    setup.links = c.links;
    ConverterRun run = run_converter(setup);
    EXPECT_EQ(run.console, BANNER_TEXT + SAME_FILE_TEXT);
    EXPECT_EQ(run.files.at("a.bin"), sample_bytes(600));
    EXPECT_EQ(run.files.at(c.dest), sample_bytes(600));
    // A link counts as an entry of its own: 1 file for the same name, 1 + 1 = 2 for the link.
    EXPECT_EQ(run.files.size(), 1 + c.links.size()) << "nothing created";
    EXPECT_TRUE(run.write_sizes.empty());
    EXPECT_EQ(run.result.return_code, 1);
}

INSTANTIATE_TEST_SUITE_P(Names, SameFile, testing::ValuesIn(SAME_FILE_CASES), CaseName());

// Both files hold the same 600 bytes but no link joins them, so a check that compared contents
// instead of identity would wrongly refuse this run.
TEST(SameFile, CopyOfTheSourceIsNotTheSource) {
    ConverterSetup setup;
    setup.arguments = {"a.bin", "b.inc"};
    setup.files["a.bin"] = sample_bytes(600);
    setup.files["b.inc"] = sample_bytes(600);
    ConverterRun run = run_converter(setup);
    EXPECT_EQ(run.text("b.inc"), model_db_text(sample_bytes(600)));
    EXPECT_EQ(run.result.return_code, 0);
}

}  // namespace
