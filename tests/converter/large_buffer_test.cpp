// The host's form of the formatter with the host's large output buffer:
// the text of many buffers, written a full buffer at a time.
#include <gtest/gtest.h>

#include "converter/db_writer.h"
#include "tests/support/converter_cases.h"

namespace {

TEST(LargeBuffer, TextMatchesTheModel) {
    for (size_t n : {0u, 1u, 9000u, 9001u, 70001u}) {
        Bytes source = sample_bytes(n, static_cast<uint32_t>(n + 3));
        EXPECT_TRUE(run_formatter(source).text("out") == model_db_text(source)) << n << " bytes";
    }
}

TEST(LargeBuffer, AllWritesButTheLastAreFull) {
    const size_t block = converter::OUT_BUFFER_SIZE;
    ASSERT_GT(block, 256u) << "linked with the DOS build's buffer";
    Bytes source = sample_bytes(3 * block);
    size_t text = model_db_text(source).size();
    ConverterRun run = run_formatter(source);
    ASSERT_EQ(run.write_sizes.size(), (text + block - 1) / block);
    for (size_t i = 0; i + 1 < run.write_sizes.size(); ++i) EXPECT_EQ(run.write_sizes[i], block);
    EXPECT_EQ(run.write_sizes.back(), text - block * (run.write_sizes.size() - 1));
}

// The second full buffer's write fails: nothing is written after it, and
// the destination goes.
TEST(LargeBuffer, FailedWriteEndsTheRun) {
    ConverterRun run = run_formatter(sample_bytes(3 * converter::OUT_BUFFER_SIZE), fail_at(2));
    EXPECT_EQ(run.console, WRITE_ERROR_TEXT);
    EXPECT_EQ(run.result.return_code, 1);
    EXPECT_EQ(run.write_sizes.size(), 2u);
    EXPECT_EQ(run.files.count("out"), 0u);
}

}  // namespace
