// byteloom from its command line to its closing message, and every way it
// can fail, on the scripted backend.
#include <gtest/gtest.h>

#include <optional>

#include "tests/support/converter_cases.h"

namespace {

// 3 whole blocks and a tail of 232.
const Bytes SOURCE = sample_bytes(1000);

// The tests run the whole converter on a scripted backend that holds files in memory and can be
// told to cut or fail a given read, write or close. A test fills a ConverterSetup, hands it to
// run_converter and examines the ConverterRun that comes back: console text, files, transfer
// sizes, return code and open handles. Three tables cover complete runs, sources without a known
// length, and failures. Failing rows count transfers from 1, so they depend on the block size of
// 256 and on the 3800-byte text that SOURCE makes.
ConverterSetup converting(std::vector<std::string> arguments = {"a.bin", "b.inc"}) {
    ConverterSetup setup;
    setup.arguments = std::move(arguments);
    setup.files["a.bin"] = SOURCE;
    return setup;
}

// n must not exceed the number of bytes, as nothing here checks it.
Bytes first(const Bytes& bytes, size_t n) { return Bytes(bytes.begin(), bytes.begin() + n); }

// A whole run: the size report, the text, return code 0, and nothing
// created but the destination.
struct RunCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string source_name;
    Bytes source;
    std::string dest_name;
    std::optional<Bytes> dest_before;
    // A source of known size gets no extra read to find its end: 776 bytes are read as 3 * 256 +
    // 8, one block of 256 is a single read, and an empty source is not read at all.
    std::vector<uint16_t> reads;  // whole blocks, then the tail
};

void PrintTo(const RunCase& c, std::ostream* os) { print_case_name(c.name, os); }

const std::vector<std::string> NAMES = {"a.bin", "b.inc"};
const std::string LONG_DIR(200, 'd');

// The row with c.txt passes a third argument, which is ignored here. The long names are 206
// characters each, more than a DOS command tail can hold.
const RunCase RUN_CASES[] = {
    {"776 bytes", NAMES, "a.bin", sample_bytes(776), "b.inc", {}, {256, 256, 256, 8}},
    {"empty source", NAMES, "a.bin", {}, "b.inc", {}, {}},
    {"a tail alone", NAMES, "a.bin", sample_bytes(255), "b.inc", {}, {255}},
    {"one block", NAMES, "a.bin", sample_bytes(256), "b.inc", {}, {256}},
    {"one block and a tail of one", NAMES, "a.bin", sample_bytes(257), "b.inc", {}, {256, 1}},
    {"four blocks", NAMES, "a.bin", sample_bytes(1024), "b.inc", {}, {256, 256, 256, 256}},
    {"existing destination replaced", NAMES, "a.bin", SOURCE, "b.inc", Bytes(10000, 'x'),
     {256, 256, 256, 232}},
    {"arguments are whole names", {"my source.bin", "my dest.inc", "c.txt"}, "my source.bin",
     SOURCE, "my dest.inc", {}, {256, 256, 256, 232}},
    {"long names are not cut", {LONG_DIR + "/a.bin", LONG_DIR + "/b.inc"}, LONG_DIR + "/a.bin",
     SOURCE, LONG_DIR + "/b.inc", {}, {256, 256, 256, 232}},
};

class Converter : public testing::TestWithParam<RunCase> {};

TEST_P(Converter, ConvertsAndReports) {
    const RunCase& c = GetParam();
    ConverterSetup setup;
    setup.arguments = c.arguments;
    setup.files[c.source_name] = c.source;
    // The old destination goes in under the same name, so the run still has to end with two files.
    if (c.dest_before) setup.files[c.dest_name] = *c.dest_before;
    ConverterRun run = run_converter(setup);
    EXPECT_EQ(run.console, BANNER_TEXT + size_report(c.source_name, c.source.size()) + COMPLETE_TEXT);
    EXPECT_EQ(run.text(c.dest_name), model_db_text(c.source));
    EXPECT_EQ(run.files.at(c.source_name), c.source);
    EXPECT_EQ(run.files.size(), 2u) << "nothing else is created";
    // Reads are compared as a list, so a block split in two or a needless read at the end fails
    // even when the text is right.
    EXPECT_EQ(run.read_sizes, c.reads);
    EXPECT_EQ(run.result.outcome, scripted::Outcome::TERMINATED);
    EXPECT_EQ(run.result.return_code, 0);
    // One handle is expected to stay open at the end, so a destination left open would show as a
    // count of 2.
    EXPECT_EQ(run.open_handles, 1) << "the destination is closed; DOS closes the source";
}

INSTANTIATE_TEST_SUITE_P(Runs, Converter, testing::ValuesIn(RUN_CASES), CaseName());

// A source whose length shows only at its end is read until a read comes
// back short; its count follows "...complete.". Only a failed read is a
// read error.
struct StreamCase {
    const char* name;
    size_t size;
    // An empty rule lets reads go through unchanged; cut_at(2, 100) makes the second read bring
    // 100 bytes, and fail_at(3) makes the third one fail.
    scripted::TransferRule read_rule;
    size_t bytes_read;
    bool read_fails;
};

void PrintTo(const StreamCase& c, std::ostream* os) { print_case_name(c.name, os); }

// The cut second read gives 256 + 100 = 356 bytes and counts as a normal end, while the same cut
// in a source of known size is a read error. A third read that fails leaves the two blocks before
// it: 512.
const StreamCase STREAM_CASES[] = {
    {"1000 bytes", 1000, {}, 1000, false},
    {"empty", 0, {}, 0, false},
    {"one whole block, then the end", 256, {}, 256, false},
    {"a short read is the end", 1000, cut_at(2, 100), 356, false},
    {"a failed read is a read error", 1000, fail_at(3), 512, true},
    {"the first read fails", 1000, fail_at(1), 0, true},
};

class ConverterStream : public testing::TestWithParam<StreamCase> {};

TEST_P(ConverterStream, ReadToItsEndAndCounted) {
    const StreamCase& c = GetParam();
    ConverterSetup setup;
    setup.arguments = NAMES;
    setup.files["a.bin"] = sample_bytes(c.size);
    // Marks the source as one that does not tell its length, so the run must print the stream
    // report and not a size.
    setup.streamed = {"a.bin"};
    setup.read_rule = c.read_rule;
    ConverterRun run = run_converter(setup);
    EXPECT_EQ(run.console, BANNER_TEXT + stream_report("a.bin") +
                               (c.read_fails ? READ_ERROR_TEXT : "") + COMPLETE_TEXT +
                               count_report(c.bytes_read));
    EXPECT_EQ(run.text("b.inc"), model_db_text(first(sample_bytes(c.size), c.bytes_read)));
    // A failed read still finishes the text and prints the count, so the return code and the read
    // error message are what set it apart from a normal end.
    EXPECT_EQ(run.result.return_code, c.read_fails ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Sources, ConverterStream, testing::ValuesIn(STREAM_CASES), CaseName());

// No arguments are passed, so the run ends with the usage text; the banner must be out before the
// names are looked at.
TEST(Converter, BannerIsOneTitleLineWithTheVersion) {
    std::string console = run_converter(converting({})).console;
    ASSERT_EQ(console.compare(0, 2, "\r\n"), 0);
    // Skips the leading CR LF and takes what lies before the next one, hence the length of the
    // found position less 2.
    std::string title = console.substr(2, console.find("\r\n", 2) - 2);
    EXPECT_NE(title.find("byteloom"), std::string::npos);
    EXPECT_NE(title.find("v1.01"), std::string::npos);
    EXPECT_EQ(console.compare(0, BANNER_TEXT.size(), BANNER_TEXT), 0);
}

// What a failure leaves in the destination. A failed write or close takes
// away the destination the run was writing (REMOVED: it held the text
// below, and nothing after the failure).
enum class Dest { ABSENT, UNCHANGED, TEXT, REMOVED };
// Stands for no cut at all; no real text can be this long, so it cannot be mistaken for a length.
constexpr size_t WHOLE_TEXT = SIZE_MAX;

// One run that must return 1. The rules pick the transfer that goes wrong, and the last fields say
// how much text had reached the destination by then.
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
    bool closes_fail = false;
};

void PrintTo(const FailureCase& c, std::ostream* os) { print_case_name(c.name, os); }

const std::string REPORT = size_report("a.bin", 1000);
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
     REPORT + WRITE_ERROR_TEXT, Dest::REMOVED, 1000, 0},
    {"second write short", NAMES, true, false, {}, cut_at(2, 100),
     REPORT + WRITE_ERROR_TEXT, Dest::REMOVED, 1000, 356},
    {"second write empty", NAMES, true, false, {}, cut_at(2, 0),
     REPORT + WRITE_ERROR_TEXT, Dest::REMOVED, 1000, 256},
    {"last full write fails", NAMES, true, false, {}, fail_at(14),
     REPORT + WRITE_ERROR_TEXT, Dest::REMOVED, 1000, 13 * 256},
    {"closing write fails", NAMES, true, false, {}, fail_at(15),
     REPORT + WRITE_ERROR_TEXT, Dest::REMOVED, 1000, 14 * 256},
    {"closing write short", NAMES, true, false, {}, cut_at(15, 20),
     REPORT + WRITE_ERROR_TEXT, Dest::REMOVED, 1000, 14 * 256 + 20},
    {"short read then failed write", NAMES, true, false, cut_at(2, 100), fail_at(5),
     REPORT + READ_ERROR_TEXT + WRITE_ERROR_TEXT, Dest::REMOVED, 356, 4 * 256},
    {"closing the destination fails", NAMES, true, false, {}, {}, REPORT + WRITE_ERROR_TEXT,
     Dest::REMOVED, 1000, WHOLE_TEXT, true},
};

class ConverterFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(ConverterFailure, ReportsAndReturnsOne) {
    const FailureCase& c = GetParam();
    ConverterSetup setup = converting(c.arguments);
    // The source is the one file set up so far, so clearing the map makes it missing. This has to
    // come before the old destination is added.
    if (!c.source_present) setup.files.clear();
    if (c.dest_uncreatable) {
        // The old contents make a difference visible: a destination that was emptied or removed
        // would no longer read "old".
        setup.files["b.inc"] = {'o', 'l', 'd'};
        setup.uncreatable = {"b.inc"};
    }
    setup.read_rule = c.read_rule;
    setup.write_rule = c.write_rule;
    setup.closes_fail = c.closes_fail;
    ConverterRun run = run_converter(setup);

    EXPECT_EQ(run.console, BANNER_TEXT + c.console);
    EXPECT_EQ(run.result.outcome, scripted::Outcome::TERMINATED);
    EXPECT_EQ(run.result.return_code, 1);
    // Without a source there is no entry to look up, and at() would throw.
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
        case Dest::TEXT:
        case Dest::REMOVED: {
            // The expected text is made from the bytes that were read, then cut to what the writes
            // delivered. For a short second read and a failed fifth write, that is the text of 356
            // bytes cut to 1024.
            std::string text = model_db_text(first(SOURCE, c.bytes_read));
            size_t kept = c.text_kept == WHOLE_TEXT ? text.size() : c.text_kept;
            // substr would quietly shorten a length that is too large, and a wrong row could then
            // pass.
            ASSERT_LE(kept, text.size());
            if (c.dest == Dest::TEXT) {
                EXPECT_EQ(run.text("b.inc"), text.substr(0, kept));
            } else {
                EXPECT_FALSE(run.has("b.inc"));
                // Must stop the test when the file was not removed, since at() on the next line
                // would throw.
                ASSERT_EQ(run.removed.count("b.inc"), 1u);
                EXPECT_EQ(as_text(run.removed.at("b.inc")), text.substr(0, kept));
            }
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ConverterFailure, testing::ValuesIn(FAILURE_CASES), CaseName());

// The failure rows name writes 14 and 15 by number. If the sample bytes or the line format change,
// this test fails and shows that those rows no longer hit the last full write and the closing one.
TEST(ConverterFailure, WriteSizeFixtureHolds) {
    // 14 * 256 + 216 = 3800, the length the rows above are worked out from.
    ASSERT_EQ(model_db_text(SOURCE).size(), 14 * 256 + 216u);
    ConverterRun run = run_converter(converting());
    std::vector<uint16_t> writes(14, 256);
    writes.push_back(216);
    EXPECT_EQ(run.write_sizes, writes);
}

}  // namespace
