// byteloom from its command line to its closing message, and every way it
// can fail, on the scripted backend.
#include <gtest/gtest.h>

#include "tests/converter_cases.h"

namespace {

// 3 whole blocks and a tail of 232.
const Bytes SOURCE = sample_bytes(1000);

// The starting point for the tests here: SOURCE stored as a.bin and no failure rules. Tests change
// the returned setup before running it. A test that uses another source name has to replace files
// too, as the name list alone does not move SOURCE.
ConverterSetup converting(std::vector<std::string> arguments = {"a.bin", "b.inc"}) {
    ConverterSetup setup;
    setup.arguments = std::move(arguments);
    setup.files["a.bin"] = SOURCE;
    return setup;
}

// n must not exceed the size of bytes, as nothing here checks it.
Bytes first(const Bytes& bytes, size_t n) { return Bytes(bytes.begin(), bytes.begin() + n); }

TEST(Converter, ConvertsAndReports) {
    ConverterSetup setup = converting();
    // 776 = 3 * 256 + 8, three whole blocks and a short tail.
    setup.files["a.bin"] = sample_bytes(776);
    ConverterRun run = run_converter(setup);
    EXPECT_EQ(run.console, BANNER_TEXT + "Source file a.bin 776 bytes...\r\n" + COMPLETE_TEXT);
    EXPECT_EQ(run.text("b.inc"), model_db_text(sample_bytes(776)));
    EXPECT_EQ(run.files.at("a.bin"), sample_bytes(776));
    EXPECT_EQ(run.result.outcome, scripted::Outcome::TERMINATED);
    EXPECT_EQ(run.result.return_code, 0);
    EXPECT_EQ(run.open_handles, 1) << "the destination is closed; DOS closes the source";
}

TEST(Converter, BannerIsOneTitleLineWithTheVersion) {
    // The empty braces pass an empty name list and not the default one, so this run prints the
    // banner and then the usage text.
    std::string console = run_converter(converting({})).console;
    ASSERT_EQ(console.compare(0, 2, "\r\n"), 0);
    // The search starts at 2 to pass the line end that opens the banner. With the next one found
    // at 30, the title is the 28 characters from 2 to 29.
    std::string title = console.substr(2, console.find("\r\n", 2) - 2);
    EXPECT_NE(title.find("byteloom"), std::string::npos);
    EXPECT_NE(title.find("v1.01"), std::string::npos);
    // Other tests build their expected console from BANNER_TEXT, so this ties that constant to the
    // output whose title was just examined.
    EXPECT_EQ(console.compare(0, BANNER_TEXT.size(), BANNER_TEXT), 0);
}

TEST(Converter, EmptySource) {
    ConverterSetup setup = converting();
    setup.files["a.bin"] = {};
    ConverterRun run = run_converter(setup);
    EXPECT_EQ(run.console, BANNER_TEXT + "Source file a.bin 0 bytes...\r\n" + COMPLETE_TEXT);
    EXPECT_EQ(run.text("b.inc"), " db \r\n");
    // A size of 0 has neither whole blocks nor a tail, so the program must not attempt even one
    // read.
    EXPECT_TRUE(run.read_sizes.empty());
    EXPECT_EQ(run.result.return_code, 0);
}

TEST(Converter, ReadsWholeBlocksThenTheTail) {
    struct Case {
        size_t size;
        std::vector<uint16_t> reads;
    };
    // The sizes sit around the block limit: 256 must not be followed by an empty tail read, 257
    // needs a tail of 1, and 1000 leaves 1000 - 3 * 256 = 232.
    for (const Case& c : {Case{255, {255}}, Case{256, {256}}, Case{257, {256, 1}},
                          Case{1000, {256, 256, 256, 232}}, Case{1024, {256, 256, 256, 256}}}) {
        ConverterSetup setup = converting();
        setup.files["a.bin"] = sample_bytes(c.size);
        ConverterRun run = run_converter(setup);
        EXPECT_EQ(run.read_sizes, c.reads) << c.size << " bytes";
        EXPECT_EQ(run.text("b.inc"), model_db_text(sample_bytes(c.size))) << c.size << " bytes";
    }
}

TEST(Converter, ExistingDestinationIsReplaced) {
    ConverterSetup setup = converting();
    // Longer than the 3800 bytes of new text, so any old content that survived would show as
    // trailing x characters.
    setup.files["b.inc"] = Bytes(10000, 'x');
    EXPECT_EQ(run_converter(setup).text("b.inc"), model_db_text(SOURCE));
}

TEST(Converter, ArgumentsAreWholeNames) {
    ConverterSetup setup = converting({"my source.bin", "my dest.inc", "c.txt"});
    // Assigns the whole map, which drops the a.bin that converting() stored. The count of 2 below
    // is then the source and the destination, with no c.txt.
    setup.files = {{"my source.bin", SOURCE}};
    ConverterRun run = run_converter(setup);
    EXPECT_EQ(run.text("my dest.inc"), model_db_text(SOURCE));
    EXPECT_EQ(run.files.size(), 2u) << "nothing else is created";
    EXPECT_EQ(run.console, BANNER_TEXT + size_report("my source.bin", 1000) + COMPLETE_TEXT);
}

TEST(Converter, LongNamesAreNotCut) {
    // Each name comes to 200 + 6 = 206 characters. The full name has to survive both in the file
    // opened and in the size line.
    std::string dir(200, 'd');
    ConverterSetup setup = converting({dir + "/a.bin", dir + "/b.inc"});
    setup.files = {{dir + "/a.bin", SOURCE}};
    ConverterRun run = run_converter(setup);
    EXPECT_EQ(run.text(dir + "/b.inc"), model_db_text(SOURCE));
    EXPECT_EQ(run.console, BANNER_TEXT + size_report(dir + "/a.bin", 1000) + COMPLETE_TEXT);
}

// What a failure leaves in the destination.
enum class Dest { ABSENT, UNCHANGED, TEXT };
// Marks a row whose text is not cut. It cannot clash with a real length, because no text is that
// long.
constexpr size_t WHOLE_TEXT = SIZE_MAX;

// A failed read shortens what is converted, and a failed write cuts the text already made, so the
// two limits are separate. In the last row the second read gives 100 bytes, so 256 + 100 = 356
// bytes are converted. The fifth write then fails, and 4 * 256 = 1024 bytes of that text stay.
struct FailureCase {
    const char* name;
    std::vector<std::string> arguments;
    bool source_present;
    bool dest_uncreatable;
    scripted::TransferRule read_rule, write_rule;
    std::string console;    // after the banner
    Dest dest;
    size_t bytes_read = 0;  // Dest::TEXT: the text of this many source bytes,
    size_t text_kept = WHOLE_TEXT;  // cut to this many bytes
};

void PrintTo(const FailureCase& c, std::ostream* os) { print_case_name(c.name, os); }

// Begins the console text of rows that fail after the destination is open. REPORT and NAMES must
// stay above FAILURE_CASES, because objects in one file are initialized in order of definition and
// the rows copy both.
const std::string REPORT = size_report("a.bin", 1000);
const std::vector<std::string> NAMES = {"a.bin", "b.inc"};
// SOURCE's whole text is 3800 bytes: writes 1 to 14 are full, 15 holds 216.
const FailureCase FAILURE_CASES[] = {
    {"no names", {}, true, false, {}, {}, USAGE_TEXT, Dest::ABSENT},
    {"one name", {"a.bin"}, true, false, {}, {}, USAGE_TEXT, Dest::ABSENT},
    {"source not found", NAMES, false, false, {}, {}, NOT_FOUND_TEXT, Dest::ABSENT},
    {"destination not created", NAMES, true, true, {}, {}, WRITE_ERROR_TEXT, Dest::UNCHANGED},
    {"first block fails", NAMES, true, false, fail_at(1), {},
     REPORT + READ_ERROR_TEXT + COMPLETE_TEXT, Dest::TEXT, 0},
    {"middle block short", NAMES, true, false, cut_at(2, 100), {},
     REPORT + READ_ERROR_TEXT + COMPLETE_TEXT, Dest::TEXT, 356},
    {"middle block fails", NAMES, true, false, fail_at(3), {},
     REPORT + READ_ERROR_TEXT + COMPLETE_TEXT, Dest::TEXT, 512},
    {"middle block empty", NAMES, true, false, cut_at(2, 0), {},
     REPORT + READ_ERROR_TEXT + COMPLETE_TEXT, Dest::TEXT, 256},
    {"tail short", NAMES, true, false, cut_at(4, 231), {},
     REPORT + READ_ERROR_TEXT + COMPLETE_TEXT, Dest::TEXT, 999},
    {"tail fails", NAMES, true, false, fail_at(4), {},
     REPORT + READ_ERROR_TEXT + COMPLETE_TEXT, Dest::TEXT, 768},
    {"first write fails", NAMES, true, false, {}, fail_at(1),
     REPORT + WRITE_ERROR_TEXT, Dest::TEXT, 1000, 0},
    {"second write short", NAMES, true, false, {}, cut_at(2, 100),
     REPORT + WRITE_ERROR_TEXT, Dest::TEXT, 1000, 356},
    {"second write empty", NAMES, true, false, {}, cut_at(2, 0),
     REPORT + WRITE_ERROR_TEXT, Dest::TEXT, 1000, 256},
    {"last full write fails", NAMES, true, false, {}, fail_at(14),
     REPORT + WRITE_ERROR_TEXT, Dest::TEXT, 1000, 13 * 256},
    {"closing write fails", NAMES, true, false, {}, fail_at(15),
     REPORT + WRITE_ERROR_TEXT, Dest::TEXT, 1000, 14 * 256},
    {"closing write short", NAMES, true, false, {}, cut_at(15, 20),
     REPORT + WRITE_ERROR_TEXT, Dest::TEXT, 1000, 14 * 256 + 20},
    {"short read then failed write", NAMES, true, false, cut_at(2, 100), fail_at(5),
     REPORT + READ_ERROR_TEXT + WRITE_ERROR_TEXT, Dest::TEXT, 356, 4 * 256},
};

class ConverterFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(ConverterFailure, ReportsAndReturnsOne) {
    const FailureCase& c = GetParam();
    ConverterSetup setup = converting(c.arguments);
    if (!c.source_present) setup.files.clear();
    if (c.dest_uncreatable) {
        // Old content is planted so that the UNCHANGED check can tell a destination left alone
        // from one that was emptied before the error.
        setup.files["b.inc"] = {'o', 'l', 'd'};
        setup.uncreatable = {"b.inc"};
    }
    setup.read_rule = c.read_rule;
    setup.write_rule = c.write_rule;
    ConverterRun run = run_converter(setup);

    EXPECT_EQ(run.console, BANNER_TEXT + c.console);
    EXPECT_EQ(run.result.outcome, scripted::Outcome::TERMINATED);
    // After a read error alone the console still ends with COMPLETE_TEXT, so the return code is
    // what tells such a run from a good one.
    EXPECT_EQ(run.result.return_code, 1);
    if (c.source_present) {
        EXPECT_EQ(run.files.at("a.bin"), SOURCE) << "source untouched";
    }
    switch (c.dest) {
        case Dest::ABSENT:
            EXPECT_FALSE(run.has("b.inc"));
            break;
        case Dest::UNCHANGED:
            EXPECT_EQ(run.text("b.inc"), "old");
            break;
        // The destination stays even when nothing was written: "first write fails" expects an
        // existing file of 0 bytes, not an absent one.
        case Dest::TEXT: {
            // With bytes_read 0, as when the first block fails, this is the text of an empty
            // source.
            std::string text = model_db_text(first(SOURCE, c.bytes_read));
            size_t kept = c.text_kept == WHOLE_TEXT ? text.size() : c.text_kept;
            // substr quietly shortens a count that is too large, so without this check a row with
            // a wrong text_kept could pass against the whole text.
            ASSERT_LE(kept, text.size());
            EXPECT_EQ(run.text("b.inc"), text.substr(0, kept));
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ConverterFailure, testing::ValuesIn(FAILURE_CASES), CaseName());

// Guards the numbers the write rows rely on: 14 * 256 + 216 = 3800, so write 14 is the last full
// one and write 15 the closing one. If the sample data changed length, this test would point to
// the cause.
TEST(ConverterFailure, WriteSizeFixtureHolds) {
    ASSERT_EQ(model_db_text(SOURCE).size(), 14 * 256 + 216u);
    ConverterRun run = run_converter(converting());
    // Parentheses make fourteen elements of 256. Braces would make a list of the two values 14 and
    // 256.
    std::vector<uint16_t> writes(14, 256);
    writes.push_back(216);
    EXPECT_EQ(run.write_sizes, writes);
}

}  // namespace
