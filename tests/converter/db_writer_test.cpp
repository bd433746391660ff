// The db line text and its 256-byte writes.
#include <gtest/gtest.h>

#include "converter/db_writer.h"
#include "tests/support/converter_cases.h"

namespace {

// The tests run source bytes through the formatter and check both the text it makes and the sizes
// of the writes that carry it. Expected texts are spelled out in a table and also compared with
// model_db_text, which then stands in for a fixture on longer sources. The write cases are worked
// out to land just before, on and just after multiples of 256 bytes. One test calls emit_value
// directly and looks at the writer's shared state, which it has to reset before each value.
std::string repeat(const std::string& s, int n) {
    std::string out;
    while (n-- > 0) out += s;
    return out;
}

Bytes filled(size_t n, uint8_t value) { return Bytes(n, value); }

// Appends the parts in the order given, so a row can fill a line to a known length and then add
// the values that decide where it breaks.
Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

struct TextCase {
    const char* name;
    Bytes source;
    std::string text;
};

void PrintTo(const TextCase& c, std::ostream* os) { print_case_name(c.name, os); }

// Sixteen values of 100 and a comma each bring a line to 68 characters.
const std::string SIXTEEN_HUNDREDS = " db " + repeat("100,", 16);

// A line ends after the value that takes it past 70 characters. Seventeen 255s make 4 + 16 * 4 + 3
// = 71, so the line is full; sixteen 100s and a 10 make 70, so it stays open. The next prefix
// comes only with the next value, which is why a source that ends on a full line gives two line
// ends in a row. The comma after the last value never shows in the text.
const TextCase TEXT_CASES[] = {
    {"empty source is the prefix alone", {}, " db \r\n"},
    {"four values", {0, 1, 2, 255}, " db 0,1,2,255\r\n"},
    {"seventeen 255s fill a line", filled(17, 255),
     " db " + repeat("255,", 16) + "255\r\n\r\n"},
    {"eighteenth 255 opens a line", filled(18, 255),
     " db " + repeat("255,", 16) + "255\r\n db 255\r\n"},
    {"thirty-four zeros fill a line", filled(34, 0), " db " + repeat("0,", 33) + "0\r\n\r\n"},
    {"thirty-fifth zero opens a line", filled(35, 0),
     " db " + repeat("0,", 33) + "0\r\n db 0\r\n"},
    {"value from 70 to 73 ends the line", joined({filled(16, 100), {1, 200, 7}}),
     SIXTEEN_HUNDREDS + "1,200\r\n db 7\r\n"},
    {"value from 71 to 74 ends the line", joined({filled(16, 100), {10, 200, 7}}),
     SIXTEEN_HUNDREDS + "10,200\r\n db 7\r\n"},
    {"one digit from 70 to 71 ends the line", joined({filled(16, 100), {1, 5, 7}}),
     SIXTEEN_HUNDREDS + "1,5\r\n db 7\r\n"},
    {"a line at 70 stays open", joined({filled(16, 100), {10}}), SIXTEEN_HUNDREDS + "10\r\n"},
    // The 256th byte of the text ends the last value: its comma is all the
    // buffer holds once the full buffer has gone out.
    {"last comma alone in the buffer", joined({filled(117, 0), {100}}),
     repeat(" db " + repeat("0,", 33) + "0\r\n", 3) + " db " + repeat("0,", 15) + "100\r\n"},
};

class DbText : public testing::TestWithParam<TextCase> {};

TEST_P(DbText, MatchesFixture) {
    const TextCase& c = GetParam();
    ConverterRun run = run_formatter(c.source);
    EXPECT_EQ(run.text("out"), c.text);
    EXPECT_EQ(model_db_text(c.source), c.text) << "the model disagrees with the fixture";
    EXPECT_EQ(run.console, "");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DbText, testing::ValuesIn(TEXT_CASES), CaseName());

TEST(DbText, EmptySourceIsSixBytes) {
    EXPECT_EQ(run_formatter({}).files.at("out").size(), 6u);
}

TEST(DbText, EveryValueInDecimal) {
    Bytes all(256);
    // The counter is an int because a uint8_t would wrap to 0 and never reach 256.
    for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(run_formatter(all).text("out"), model_db_text(all));
}

// The one-value step on its own, as the DbWriter's interface offers it.
TEST(DbText, EmitValueWritesDecimalWithoutLeadingZeros) {
    for (int v = 0; v < 256; ++v) {
        // The writer's counts outlive a call, so without the reset the second value would be added
        // after the first.
        converter::reset_db_writer();
        converter::emit_value(static_cast<uint8_t>(v));
        const converter::DbWriter& w = converter::db_writer;
        const uint8_t* text = converter::out_buffer;
        EXPECT_EQ(std::string(text, text + w.out_count), std::to_string(v));
        // The step adds digits alone, no prefix or comma, so on a fresh writer the line is as long
        // as the buffer's contents: 3 for 255.
        EXPECT_EQ(w.line_length, w.out_count) << v;
    }
}

TEST(DbText, LongSourcesMatchModel) {
    // The sizes sit around one and two source blocks of 256, and the last ones are long enough for
    // many lines.
    for (size_t n : {1u, 255u, 256u, 257u, 511u, 4096u, 10007u}) {
        Bytes source = sample_bytes(n, static_cast<uint32_t>(n));
        EXPECT_EQ(run_formatter(source).text("out"), model_db_text(source)) << n << " bytes";
    }
}

TEST(DbText, FullLinesHoldSeventyOneToSeventyFourCharacters) {
    std::string text = run_formatter(sample_bytes(20000)).text("out");
    size_t start = 0, lines = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        size_t length = end - start;
        // The last line may be of any length, and is even empty when the source ends on a full
        // line, so the bounds skip it. The upper bound is a line at 70, a comma and three digits:
        // 74.
        bool last = end + 2 == text.size();
        if (!last) {
            EXPECT_GE(length, 71u);
            EXPECT_LE(length, 74u);
        }
        ++lines;
    }
    EXPECT_EQ(start, text.size()) << "text ends with CR LF";
    // Guards against a loop that checked next to nothing: with at most 34 values to a line, 20,000
    // values need at least 589 lines.
    EXPECT_GT(lines, 100u);
}

// The buffer goes out only when full and one more character arrives.
struct WriteCase {
    const char* name;
    Bytes source;
    size_t text_size;
    std::vector<uint16_t> writes;
};

void PrintTo(const WriteCase& c, std::ostream* os) { print_case_name(c.name, os); }

// A line of 34 zeros takes 73 bytes with its CR LF; sixteen 100s, a 10 and
// a 200 take 76.
const Bytes LONG_LINE = joined({filled(16, 100), {10, 200}});
// 118 zeros make three full lines of 73 bytes and one of 16 zeros: 219 + 4 + 31 + 2 = 256. For
// 512, the long line's 76, five lines of 73 and a last line of 69 + 2 add up to 76 + 365 + 71.
const WriteCase WRITE_CASES[] = {
    {"text of 256 in one write", filled(118, 0), 256, {256}},
    {"text of 257 in two", joined({filled(117, 0), {10}}), 257, {256, 1}},
    {"text of 254 in one", filled(117, 0), 254, {254}},
    {"text of 258 in two, the last comma dropped", joined({filled(117, 0), {100}}), 258,
     {256, 2}},
    {"text of 512 in two", joined({LONG_LINE, filled(5 * 34, 0), filled(16, 100), {1}}), 512,
     {256, 256}},
    {"text of 513 in three", joined({LONG_LINE, filled(5 * 34, 0), filled(16, 100), {10}}), 513,
     {256, 256, 1}},
};

class DbWrites : public testing::TestWithParam<WriteCase> {};

TEST_P(DbWrites, BufferWrittenOnlyWhenFull) {
    const WriteCase& c = GetParam();
    ASSERT_EQ(converter::OUT_BUFFER_SIZE, 256) << "the cases are for the DOS build's buffer";
    // Checks the row's own arithmetic first, so a wrong size is not taken for a fault in the
    // writes.
    ASSERT_EQ(model_db_text(c.source).size(), c.text_size);
    ConverterRun run = run_formatter(c.source);
    EXPECT_EQ(run.write_sizes, c.writes);
    EXPECT_EQ(run.text("out"), model_db_text(c.source));
}

INSTANTIATE_TEST_SUITE_P(Sizes, DbWrites, testing::ValuesIn(WRITE_CASES), CaseName());

TEST(DbWrites, AllWritesButTheLastAreFull) {
    ConverterRun run = run_formatter(sample_bytes(3000));
    size_t text = model_db_text(sample_bytes(3000)).size();
    // The division rounds up, so a part-filled last buffer counts as a write. It has to be an
    // assertion, as back() below needs at least one write.
    ASSERT_EQ(run.write_sizes.size(), (text + 255) / 256);
    for (size_t i = 0; i + 1 < run.write_sizes.size(); ++i) EXPECT_EQ(run.write_sizes[i], 256);
    EXPECT_EQ(run.write_sizes.back(), text - 256 * (run.write_sizes.size() - 1));
}

}  // namespace
