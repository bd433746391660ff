// Sizes past what the DOS build's counters hold: every digit of the size
// report, and every block of a source past 16 MiB.
#include <gtest/gtest.h>

#include "tests/support/converter_cases.h"

namespace {

TEST(PrintSize, EveryDigitOfAnySize) {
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
    EXPECT_EQ(run.read_sizes.size(), 65537u + 1u);
    EXPECT_TRUE(run.text("big.inc") == model_db_text(sample_bytes(size)));
    EXPECT_EQ(run.result.return_code, 0);
}

}  // namespace
