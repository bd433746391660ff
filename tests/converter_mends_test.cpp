// Sizes past what DOS-era counters hold, a destination that is the source,
// and return codes a script can rely on.
#include <gtest/gtest.h>

#include "tests/converter_cases.h"

namespace {

TEST(PrintSize, EveryDigitOfAnySize) {
    // The values sit on both sides of the limits: 9999999 and 10000000 go from seven digits to
    // eight, 4294967295 and 4294967296 straddle 32 bits, and the last is the 64-bit maximum with
    // its 20 digits.
    for (uint64_t value : {0ull, 7ull, 10ull, 776ull, 9999999ull, 10000000ull, 16777216ull,
                           4294967295ull, 4294967296ull, 123456789012345ull,
                           10000000000000000000ull, 18446744073709551615ull}) {
        EXPECT_EQ(printed_size(value), std::to_string(value));
    }
}

TEST(LargeSource, ConvertedWholePastSixteenMebibytes) {
    // Bit 24 set: a block count of bits 8 to 23 alone would read 1 block.
    const size_t size = (size_t{1} << 24) + 257;
    ConverterSetup setup;
    setup.arguments = {"big.bin", "big.inc"};
    setup.files["big.bin"] = sample_bytes(size);
    ConverterRun run = run_converter(setup);
    EXPECT_EQ(run.console, BANNER_TEXT + size_report("big.bin", size) + COMPLETE_TEXT);
    // 16777216 + 257 bytes are 65537 full blocks of 256 and one block of a single byte, so the run
    // makes 65538 reads and no further one to find the end.
    EXPECT_EQ(run.read_sizes.size(), 65537u + 1u);
    // A plain == keeps a mismatch from printing both texts, each tens of megabytes long.
    EXPECT_TRUE(run.text("big.inc") == model_db_text(sample_bytes(size)));
    EXPECT_EQ(run.result.return_code, 0);
}

struct SameFileCase {
    const char* name;
    std::string dest;
    // Pairs of new name and existing name, in the order setup.links takes them.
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
    setup.files["a.bin"] = sample_bytes(600);
    setup.links = c.links;
    ConverterRun run = run_converter(setup);
    EXPECT_EQ(run.console, BANNER_TEXT + SAME_FILE_TEXT);
    EXPECT_EQ(run.files.at("a.bin"), sample_bytes(600));
    // Under the link case this reads the source's bytes through the second name, so a destination
    // truncated through the link would show here.
    EXPECT_EQ(run.files.at(c.dest), sample_bytes(600));
    // A link counts as a file of its own: one entry is expected for the same name, two for the
    // link.
    EXPECT_EQ(run.files.size(), 1 + c.links.size()) << "nothing created";
    EXPECT_TRUE(run.write_sizes.empty());
    EXPECT_EQ(run.result.return_code, 1);
}

INSTANTIATE_TEST_SUITE_P(Names, SameFile, testing::ValuesIn(SAME_FILE_CASES), CaseName());

// Equal contents under a separate name must not trigger the refusal: the old b.inc is replaced by
// the converted text.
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
