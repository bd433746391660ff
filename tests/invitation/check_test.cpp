// `invitation check` on a table of invitation files: what it prints on
// standard output and standard error, and its exit status.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <map>

#include "tests/support/child_process.h"

namespace {

namespace fs = std::filesystem;
using test_support::ProcessResult;
using test_support::run_process;

// Runs the invitation program as a child process and compares its output and exit status with
// texts put together from the shared pieces below. One table covers whole files given to check, a
// second the replacement it suggests for single characters, and the separate tests cover standard
// input, failing output, size limits, help, timing and arguments. Exit status 0 means an accepted
// file, 1 a refused file or a failed read or write, and 2 wrong arguments. The timing is also held
// against frames captured with introshot, so the two programs must agree on the pass.
const std::string PASS_LINE = "one pass: 10,665 frames at 70.086 Hz: 152.2 s\n";
const std::string FOREVER = ", until the pass starts again or the program ends\n";

// What check says of the pass for the running text lengths the cases use:
// the text enters in frame 977 and its last character leaves the band 320
// frames after it was plotted.
std::string timing(size_t text_length) {
    // For a text of n characters the first figure is 8n + 319: n = 11 gives 407, or 5.8 s at
    // 70.086 Hz. The band is then empty from frame 977 + 407 = 1,384 to 10,665 inclusive, 9,282
    // frames. For 1,173 the formula gives 9,703, past the end of the pass, so the figure is cut to
    // 10,665 - 977 = 9,688. The entry for 0 belongs to a file whose second and third titles are
    // empty: the band is then empty from frame 544.
    const std::map<size_t, std::string> lines = {
        {0, "text passes in: no running text\nband then empty: 10,122 frames: 144.4 s" + FOREVER},
        {1, "text passes in: 327 frames: 4.7 s\nband then empty: 9,362 frames: 133.6 s" + FOREVER},
        {11, "text passes in: 407 frames: 5.8 s\nband then empty: 9,282 frames: 132.4 s" + FOREVER},
        {12, "text passes in: 415 frames: 5.9 s\nband then empty: 9,274 frames: 132.3 s" + FOREVER},
        {20, "text passes in: 479 frames: 6.8 s\nband then empty: 9,210 frames: 131.4 s" + FOREVER},
        {206, "text passes in: 1,967 frames: 28.1 s\nband then empty: 7,722 frames: 110.2 s" + FOREVER},
        {1173, "text passes in: 9,688 frames: 138.2 s\n"
               "band then empty: never; the pass ends with text in the band\n"}};
    // at() throws for a length that is not in the map, so a case with a new length needs its own
    // entry.
    return lines.at(text_length) + PASS_LINE;
}
// Two bytes in UTF-8 but one character in every count. It is joined on with + because a hex escape
// swallows the hex digits after it: "\xA3" followed directly by 5 would be read as one longer
// escape.
const std::string POUND = "\xC2\xA3";

// Lines of running text of the given lengths, in letters and no spaces,
// so that every space of the joined text is a joining one.
std::string text_lines(const std::vector<size_t>& lengths) {
    std::string text;
    for (size_t length : lengths) {
        for (size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
        text += "\n";
    }
    return text;
}

// Gives `count` lines of one length, then the lengths in `after`. Each line break inside the text
// counts as one joining space, so repeated(99, 11, {73}) makes 11 x 99 + 73 + 11 = 1,173
// characters, exactly the limit, and {74} makes one too many.
std::vector<size_t> repeated(size_t length, size_t count, std::vector<size_t> after = {}) {
    std::vector<size_t> lengths(count, length);
    lengths.insert(lengths.end(), after.begin(), after.end());
    return lengths;
}

const std::string TITLES = "PARTY\nSATURDAY\nHALL\n\n";
// A title is centred in 26 columns and an odd space goes to the right: PARTY has 21 to share, 10
// before it and 11 after.
const std::string TITLES_SHOWN =
    "title 1: |          PARTY           |\n"
    "title 2: |         SATURDAY         |\n"
    "title 3: |           HALL           |\n";

// Both numbers come as text, already with their thousands commas. The wording is the plural one;
// the case with a single character spells out its own line.
std::string room(const std::string& length, const std::string& left) {
    return "running text: " + length + " characters, room for " + left + " more\n";
}

// Read in binary so that the bytes reach the test's own copy unchanged.
std::string stock_invitation() {
    std::ifstream file(STOCK_INVITATION, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// 1,180 characters, the 1,174th on line 16, with a backquote on line 5 at
// column 2 and a tab on line 17 at column 3.
std::string too_long_with_a_backquote_and_a_tab() {
    std::string text = text_lines(repeated(99, 11, {74, 5}));
    // Each replacement swaps one character for another, so the length stays 1,180. The last line
    // is five letters and a newline, which puts size() - 4 on its third letter.
    text[1] = '`';
    text[text.size() - 4] = '\t';
    return text;
}

// These endings follow "FILE:4" or "FILE:3: the file ends after 3" and the like, so that a case
// spells out only the position and the count.
const std::string NOT_EMPTY = ": line 4 must be empty, between the titles and the running text\n";
const std::string ENDS_EARLY =
    " lines; it needs three title lines, an empty line and the running text\n";
const std::string BACKQUOTE = ": '`' has no glyph; write \xC2\xA3 for the pound sign\n";

struct Case {
    const char* name;
    std::string file;
    int exit_status;
    std::string out;  // "FILE" in `err` stands for the file's path
    std::string err;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class InvitationCheck : public testing::TestWithParam<Case> {};

std::string with_path(std::string text, const std::string& path) {
    // Replaces the placeholder wherever it stands, since a case with several faults has it at the
    // start of each line.
    for (size_t at; (at = text.find("FILE")) != std::string::npos;) text.replace(at, 4, path);
    return text;
}

TEST_P(InvitationCheck, PrintsAndExitsAsExpected) {
    const Case& c = GetParam();
    std::string pattern = (fs::temp_directory_path() / "invitation-XXXXXX").string();
    // mkdtemp fills in the X's in the string's own buffer, and dir is made from it afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fs::path dir = pattern;
    std::string path = (dir / "party.txt").string();
    // Binary keeps the carriage returns and NULs of the cases as they are. The temporary stream is
    // closed at the end of the statement, so the whole file is on disk before the program starts.
    std::ofstream(path, std::ios::binary) << c.file;
    ProcessResult run = run_process({INVITATION_PATH, "check", path}, dir.string());
    EXPECT_EQ(run.err, with_path(c.err, path));
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.exit_status, c.exit_status);
    fs::remove_all(dir);
}

const std::string EMPTY_TITLE = "|                          |";

INSTANTIATE_TEST_SUITE_P(Files, InvitationCheck, testing::Values(
    Case{"ours", stock_invitation(), 0,
         "title 1: |QUILLFISH PRESENT MOTHBALL|\n"
         "title 2: |MELTDOWN  -  7-9 JULY 1995|\n"
         "title 3: |WELCOME TO GRIMSBURY HALL!|\n" + room("1,173", "0") + timing(1173), ""},
    Case{"short_titles_are_centred", TITLES + "Come along!\n", 0,
         TITLES_SHOWN + room("11", "1,162") + timing(11), ""},
    Case{"titles_of_26_and_of_0", "ABCDEFGHIJKLMNOPQRSTUVWXYZ\n\n\n\n", 0,
         "title 1: |ABCDEFGHIJKLMNOPQRSTUVWXYZ|\ntitle 2: " + EMPTY_TITLE + "\ntitle 3: " +
             EMPTY_TITLE + "\n" + room("0", "1,173") + timing(0), ""},
    Case{"title_of_27", "ABCDEFGHIJKLMNOPQRSTUVWXYZ!\nB\nC\n\ntext\n", 1, "",
         "FILE:1: title is 27 characters; the limit is 26\n"},
    Case{"text_of_1173", TITLES + text_lines(repeated(99, 11, {73})), 0,
         TITLES_SHOWN + room("1,173", "0") + timing(1173), ""},
    Case{"text_of_1174", TITLES + text_lines(repeated(99, 11, {74})), 1, "",
         "FILE:16: running text is 1,174 characters; the limit is 1,173: cut 1\n"},
    Case{"character_1174_a_joining_space", TITLES + text_lines({73, 99, 99, 99, 99, 99, 99, 99,
                                                                 99, 99, 99, 99, 5}), 1, "",
         "FILE:16: running text is 1,179 characters; the limit is 1,173: cut 6\n"},
    Case{"closing_spaces_and_blank_lines_at_the_end_dropped",
         TITLES + "Come   \nalong!  \n\n   \n\n", 0, TITLES_SHOWN + room("11", "1,162") + timing(11),
         ""},
    Case{"blank_line_inside_the_text_is_one_more_space", TITLES + "Come\n\nalong!\n", 0,
         TITLES_SHOWN + room("12", "1,161") + timing(12), ""},
    Case{"pound_sign_is_one_character", "PARTY\nENTRY " + POUND + "5\nHALL\n\nEntry " + POUND +
                                            "5 at the door\n", 0,
         "title 1: |          PARTY           |\n"
         "title 2: |         ENTRY " + POUND + "5         |\n"
         "title 3: |           HALL           |\n" + room("20", "1,153") + timing(20), ""},
    Case{"backquote", TITLES + "Entry `5\n", 1, "", "FILE:5:7" + BACKQUOTE},
    Case{"accented_letter_after_a_pound_sign", TITLES + POUND + "5 caf\xC3\xA9\n", 1, "",
         "FILE:5:7: '\xC3\xA9' (U+00E9) has no glyph; write e instead\n"},
    Case{"tab", "PARTY\tTIME\nB\nC\n\nx\n", 1, "", "FILE:1:6: a tab has no glyph; use spaces\n"},
    Case{"control_character", TITLES + "bell\x07\n", 1, "", "FILE:5:5: U+0007 has no glyph\n"},
    Case{"carriage_return_alone", "PARTY\rX\nB\nC\n\nx\n", 1, "",
         "FILE:1:6: U+000D has no glyph\n"},
    Case{"latin_1_byte", TITLES + "\xA3" "5\n", 1, "",
         "FILE:5:1: byte 0xA3 is not UTF-8; save the file as UTF-8\n"},
    Case{"line_4_not_empty", "A\nB\nC\nD\ntext\n", 1, "", "FILE:4" + NOT_EMPTY},
    Case{"three_lines", "A\nB\nC\n", 1, "", "FILE:3: the file ends after 3" + ENDS_EARLY},
    Case{"empty_file", "", 1, "", "FILE:1: the file ends after 0" + ENDS_EARLY},
    Case{"every_fault_in_file_order",
         "AB\tDEFGHIJKLMNOPQRSTUVWXYZ!\nSATURDAY\ncaf\xC3\xA9\nx\n" +
             too_long_with_a_backquote_and_a_tab(),
         1, "",
         "FILE:1:3: a tab has no glyph; use spaces\n"
         "FILE:1: title is 27 characters; the limit is 26\n"
         "FILE:3:4: '\xC3\xA9' (U+00E9) has no glyph; write e instead\n"
         "FILE:4" + NOT_EMPTY +
         "FILE:5:2" + BACKQUOTE +
         "FILE:16: running text is 1,180 characters; the limit is 1,173: cut 7\n"
         "FILE:17:3: a tab has no glyph; use spaces\n"},
    Case{"crlf_line_ends", "ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nSATURDAY\r\nHALL\r\n\r\nCome   \r\nalong!\r\n",
         0,
         "title 1: |ABCDEFGHIJKLMNOPQRSTUVWXYZ|\n"
         "title 2: |         SATURDAY         |\n"
         "title 3: |           HALL           |\n" + room("11", "1,162") + timing(11), ""},
    Case{"byte_order_mark_and_crlf", "\xEF\xBB\xBFPARTY\r\nSATURDAY\r\nHALL\r\n\r\nCome along!\r\n",
         0, TITLES_SHOWN + room("11", "1,162") + timing(11), ""},
    Case{"byte_order_mark_takes_no_column", "\xEF\xBB\xBF`PARTY\nB\nC\n\nx\n", 1, "",
         "FILE:1:1" + BACKQUOTE},
    Case{"title_closing_spaces_dropped", "PARTY      \nABCDEFGHIJKLMNOPQRSTUVWXYZ \nHALL\n\nx\n", 0,
         "title 1: |          PARTY           |\n"
         "title 2: |ABCDEFGHIJKLMNOPQRSTUVWXYZ|\n"
         "title 3: |           HALL           |\n"
         "running text: 1 character, room for 1,172 more\n" + timing(1), ""},
    Case{"text_of_206_leaves_the_band_empty", TITLES + text_lines({99, 106}), 0,
         TITLES_SHOWN + room("206", "967") + timing(206), ""},
    Case{"character_1174_first_on_the_next_line", TITLES + text_lines(repeated(99, 12, {5}))
                                                             .replace(0, 99, std::string(72, 'a')),
         1, "", "FILE:17: running text is 1,178 characters; the limit is 1,173: cut 5\n"},
    Case{"utf16_with_a_mark", std::string("\xFF\xFEP\0A\0\n\0", 8), 1, "",
         "FILE: the file is UTF-16 (little-endian) text; save it as UTF-8\n"},
    Case{"utf16_big_endian_with_a_mark", std::string("\xFE\xFF\0P\0A\0\n", 8), 1, "",
         "FILE: the file is UTF-16 (big-endian) text; save it as UTF-8\n"},
    Case{"utf16_without_a_mark", std::string("P\0A\0R\0T\0Y\0\n\0\n\0", 14), 1, "",
         "FILE: the file is UTF-16 (little-endian) text; save it as UTF-8\n"},
    Case{"utf32_with_a_mark", std::string("\xFF\xFE\0\0P\0\0\0", 8), 1, "",
         "FILE: the file is UTF-32 (little-endian) text; save it as UTF-8\n"},
    Case{"utf32_without_a_mark", std::string("P\0\0\0A\0\0\0\n\0\0\0\n\0\0\0", 16), 1, "",
         "FILE: the file is UTF-32 (little-endian) text; save it as UTF-8\n"},
    Case{"utf32_big_endian_without_a_mark", std::string("\0\0\0P\0\0\0A\0\0\0\n\0\0\0\n", 16), 1,
         "", "FILE: the file is UTF-32 (big-endian) text; save it as UTF-8\n"},
    Case{"cr_line_ends", "PARTY\rSATURDAY\rHALL\r\rCome along!\r", 1, "",
         "FILE: the file's lines end in CR alone (old Mac); save it with LF or CR LF line ends\n"},
    // A fault line is printed whole, and shows no character raw that would
    // not show: a NUL or a tab before a mark is named.
    Case{"nul_before_a_mark", TITLES + std::string("\0\xCC\x81x`\n", 6), 1, "",
         "FILE:5:1: U+0000 with the combining mark U+0301 has no glyph\nFILE:5:4" + BACKQUOTE},
    Case{"tab_before_a_mark", TITLES + "\t\xCC\x81x\n", 1, "",
         "FILE:5:1: a tab with the combining mark U+0301 has no glyph; use spaces\n"},
    Case{"space_before_a_mark", TITLES + "x \xCC\x81\xCC\x82y\n", 1, "",
         "FILE:5:2: a space with the combining marks U+0301, U+0302, which have no glyph; remove "
         "them\n"},
    Case{"thousands_of_marks_named_in_one_short_line",
         TITLES + "e" + [] {
             std::string marks;
             // 32,000 marks of two bytes are 64,000 bytes, which keeps the whole file under the
             // 65,536-byte limit, so it is the marks that are reported and not the size.
             for (int i = 0; i < 32000; ++i) marks += "\xCC\x81";
             return marks;
         }() + "\n",
         1, "",
         "FILE:5:1: 'e' with 32,000 combining marks (U+0301, U+0301, U+0301 and 31,997 more), which "
         "have no glyph; write e instead\n"},
    Case{"broken_sequence_is_one_fault", TITLES + "x\xE2\x80y\n", 1, "",
         "FILE:5:2: bytes 0xE2 0x80 are not UTF-8; save the file as UTF-8\n"},
    Case{"long_run_of_bytes_named_in_part", TITLES + "x" + std::string(10, '\xFF') + "\n", 1, "",
         "FILE:5:2: bytes 0xFF 0xFF 0xFF 0xFF and 6 more are not UTF-8; save the file as UTF-8\n"},
    Case{"latin_1_byte_before_a_mark", TITLES + "caf\xE9\xCC\x81 x\n", 1, "",
         "FILE:5:4: byte 0xE9 is not UTF-8; save the file as UTF-8\n"},
    // A letter with its mark is one character of a title, as of the text.
    Case{"marked_letter_is_one_character_of_a_title", "ABCDEFGHIJKLMNOPQRSTUVWXYe\xCC\x81\nB\nC\n\nx\n",
         1, "",
         "FILE:1:26: 'e\xCC\x81' is 'e' with the combining mark U+0301, which has no glyph; write e "
         "instead\n"},
    // A hint that would take a title or the text over its limit says so.
    Case{"ellipsis_that_fits_a_title", "ABCDEFGHIJKLMNOPQRSTUVW\xE2\x80\xA6\nB\nC\n\nx\n", 1, "",
         "FILE:1:24: '\xE2\x80\xA6' (U+2026) has no glyph; write ... instead\n"},
    Case{"ellipsis_too_long_for_a_title", "ABCDEFGHIJKLMNOPQRSTUVWX\xE2\x80\xA6\nB\nC\n\nx\n", 1, "",
         "FILE:1:25: '\xE2\x80\xA6' (U+2026) has no glyph; write ... instead, but the title is then 27 "
         "characters, over the limit of 26\n"},
    Case{"ellipsis_in_a_title_too_long_already", "ABCDEFGHIJKLMNOPQRSTUVWXYZ\xE2\x80\xA6\nB\nC\n\nx\n", 1,
         "",
         "FILE:1:27: '\xE2\x80\xA6' (U+2026) has no glyph; write ... instead\n"
         "FILE:1: title is 27 characters; the limit is 26\n"},
    Case{"ellipsis_too_long_for_the_text", TITLES + std::string(1171, 'a') + "\xE2\x80\xA6\n", 1, "",
         "FILE:5:1172: '\xE2\x80\xA6' (U+2026) has no glyph; write ... instead, but the running text is "
         "then 1,174 characters, over the limit of 1,173\n"},
    Case{"a_screenful_of_faults_then_a_count", TITLES + std::string(100, '\t') + "\n", 1, "",
         [] {
             std::string listed;
             // Of the 100 tabs, one fault each, the first 20 are listed and the other 80 only
             // counted: 21 lines in all.
             for (int column = 1; column <= 20; ++column)
                 listed += "FILE:5:" + std::to_string(column) + ": a tab has no glyph; use spaces\n";
             return listed + "FILE: 80 more faults not listed\n";
         }()}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Characters word processors put in, and what to write instead.
struct Hint {
    // `written` is the UTF-8 text put into the file; `reason` is all that follows the position in
    // the fault line.
    const char* written;
    const char* reason;
};

void PrintTo(const Hint& hint, std::ostream* out) { *out << hint.written; }

class InvitationHint : public testing::TestWithParam<Hint> {};

TEST_P(InvitationHint, NamesThePlainCharacter) {
    // The process id keeps test processes that run at the same time out of each other's
    // directories.
    fs::path dir = fs::temp_directory_path() / ("invitation-hint-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "party.txt", std::ios::binary) << TITLES + "x" + GetParam().written + "x\n";
    ProcessResult run = run_process({INVITATION_PATH, "check", "party.txt"}, dir.string());
    EXPECT_EQ(run.err, std::string("party.txt:5:2: ") + GetParam().reason + "\n");
    EXPECT_EQ(run.exit_status, 1);
    fs::remove_all(dir);
}

// The tests are named by index, because the characters themselves are not allowed in a test's
// name.
INSTANTIATE_TEST_SUITE_P(WordProcessorCharacters, InvitationHint, testing::Values(
    Hint{"\xE2\x80\x99", "'\xE2\x80\x99' (U+2019) has no glyph; write ' instead"},
    Hint{"\xE2\x80\x98", "'\xE2\x80\x98' (U+2018) has no glyph; write ' instead"},
    Hint{"\xE2\x80\x9C", "'\xE2\x80\x9C' (U+201C) has no glyph; write \" instead"},
    Hint{"\xE2\x80\x9D", "'\xE2\x80\x9D' (U+201D) has no glyph; write \" instead"},
    Hint{"\xE2\x80\x93", "'\xE2\x80\x93' (U+2013) has no glyph; write - instead"},
    Hint{"\xE2\x80\x94", "'\xE2\x80\x94' (U+2014) has no glyph; write - instead"},
    Hint{"\xE2\x80\xA6", "'\xE2\x80\xA6' (U+2026) has no glyph; write ... instead"},
    Hint{"\xC2\xA0", "a no-break space (U+00A0) has no glyph; write a plain space"},
    Hint{"\xE2\x80\xAF", "U+202F has no glyph; write a plain space"},
    Hint{"\xC3\xA9", "'\xC3\xA9' (U+00E9) has no glyph; write e instead"},
    Hint{"\xC3\x85", "'\xC3\x85' (U+00C5) has no glyph; write A instead"},
    Hint{"\xC3\xBF", "'\xC3\xBF' (U+00FF) has no glyph; write y instead"},
    Hint{"\xC5\x81", "'\xC5\x81' (U+0141) has no glyph; write L instead"},
    Hint{"\xC5\xBE", "'\xC5\xBE' (U+017E) has no glyph; write z instead"},
    Hint{"\xC3\x9F", "'\xC3\x9F' (U+00DF) has no glyph"},
    // A combining mark is the letter's fault, at the letter; the column
    // after it counts on from there.
    Hint{"e\xCC\x81",
         "'e\xCC\x81' is 'e' with the combining mark U+0301, which has no glyph; write e instead"},
    Hint{"o\xCC\x88\xCC\x81",
         "'o\xCC\x88\xCC\x81' is 'o' with the combining marks U+0308, U+0301, which have no "
         "glyph; write o instead"}),
    [](const testing::TestParamInfo<Hint>& info) { return "hint_" + std::to_string(info.index); });

TEST(InvitationCommand, CombiningMarkAtTheStartIsNamedAsSuch) {
    fs::path dir = fs::temp_directory_path() / ("invitation-mark-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // A mark takes a column of its own even where its fault is given at the letter: the opening
    // mark is column 1, x is 2, the space 3, e 4, its mark 5 and the backquote 6.
    std::ofstream(dir / "party.txt", std::ios::binary) << TITLES + "\xCC\x81x e\xCC\x81`\n";
    ProcessResult run = run_process({INVITATION_PATH, "check", "party.txt"}, dir.string());
    EXPECT_EQ(run.err, "party.txt:5:1: U+0301 is a combining mark with no letter before it\n"
                       "party.txt:5:4: 'e\xCC\x81' is 'e' with the combining mark U+0301, which "
                       "has no glyph; write e instead\n"
                       "party.txt:5:6" + BACKQUOTE);
    fs::remove_all(dir);
}

// Through a shell, for redirections.
ProcessResult shell(const std::string& command) {
    return run_process({"/bin/bash", "-c", command}, fs::temp_directory_path().string());
}

TEST(InvitationCommand, DashReadsStandardInput) {
    ProcessResult good = shell(std::string(INVITATION_PATH) + " check - < " + STOCK_INVITATION);
    EXPECT_EQ(good.exit_status, 0) << good.err;
    EXPECT_NE(good.out.find("running text: 1,173 characters"), std::string::npos) << good.out;
    ProcessResult bad = shell("printf 'A\\nB\\nC\\nD\\n' | " + std::string(INVITATION_PATH) + " check -");
    EXPECT_EQ(bad.err, "(standard input):4" + NOT_EMPTY);
    EXPECT_EQ(bad.exit_status, 1);
}

TEST(InvitationCommand, FailedWriteToStandardOutputFails) {
    // Three commands that would otherwise end with status 0. Each write to /dev/full fails for
    // lack of space, so a program that ignored the failure would still report success here.
    for (const char* command : {" check " STOCK_INVITATION, " --help", " --version"}) {
        ProcessResult run = shell(std::string(INVITATION_PATH) + command + " > /dev/full");
        EXPECT_EQ(run.err, "invitation: cannot write to standard output: No space left on device\n")
            << command;
        EXPECT_EQ(run.exit_status, 1) << command;
    }
}

// The peak memory of a child run to its end, in KiB, and what it wrote
// on standard error.
long peak_kib_of(const std::vector<std::string>& command, std::string& err) {
    fs::path err_path = fs::temp_directory_path() / ("invitation-err-" + std::to_string(getpid()));
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, STDERR_FILENO);
        std::vector<char*> argv;
        // execv wants pointers to non-const characters but does not change them. The list must end
        // with a null pointer.
        for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv failed. _exit leaves without running the exit handlers or
        // flushing the output buffers that the child copied from the test process.
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    // wait4 gives the usage of this one child, where getrusage with RUSAGE_CHILDREN would mix in
    // the children waited for before. Linux counts ru_maxrss in KiB.
    wait4(pid, &status, 0, &usage);
    std::ifstream file(err_path);
    err.assign(std::istreambuf_iterator<char>(file), {});
    fs::remove(err_path);
    return usage.ru_maxrss;
}

// A file far larger than an invitation is refused unread.
TEST(InvitationCommand, HugeFileIsRefusedAtOnce) {
    fs::path big = fs::temp_directory_path() / ("invitation-big-" + std::to_string(getpid()));
    { std::ofstream(big, std::ios::binary) << "PARTY\n"; }
    // Stretches the six bytes written to 200,000,000 without writing the rest, which reads as
    // zeros. The size is thus known from the file itself, and the message can give it.
    fs::resize_file(big, 200000000);
    std::string err;
    long peak_kib = peak_kib_of({INVITATION_PATH, "check", big.string()}, err);
    EXPECT_EQ(err, big.string() + ": the file is 200,000,000 bytes; an invitation is at most 65,536\n");
    // 100 MiB is 104,857,600 bytes, about half the file, so holding the whole file in memory would
    // break the limit, while the program's ordinary needs have ample room.
    EXPECT_LT(peak_kib, 100 * 1024) << "read the whole file";
    // A pipe has no size to ask for, so the program can only say that there is more than the
    // limit; the message differs from the one above for that reason.
    ProcessResult piped = shell("head -c 200000000 /dev/zero | " + std::string(INVITATION_PATH) + " check -");
    EXPECT_EQ(piped.err, "(standard input): the file is more than 65,536 bytes; an invitation is at most 65,536\n");
    EXPECT_EQ(piped.exit_status, 1);
    fs::remove(big);
}

// A program's first bytes: a binary file within the size limit.
TEST(InvitationCommand, BinaryFileGetsAScreenfulOfFaults) {
    // 60,000 bytes stay below the 65,536 limit, so the content itself is examined and not refused
    // for its size.
    ProcessResult run = shell("head -c 60000 " + std::string(INVITATION_PATH) + " | " +
                              INVITATION_PATH + " check -");
    EXPECT_EQ(run.exit_status, 1);
    size_t lines = std::count(run.err.begin(), run.err.end(), '\n');
    // Twenty faults and the line that counts the rest, the same cut as for the hundred tabs in the
    // table.
    EXPECT_EQ(lines, 21u) << run.err;
    EXPECT_NE(run.err.find("more faults not listed\n"), std::string::npos) << run.err;
}

TEST(InvitationCommand, HelpSummarisesTheFileAndVersionNamesIt) {
    ProcessResult help = run_process({INVITATION_PATH, "--help"}, "/");
    EXPECT_EQ(help.exit_status, 0);
    for (const char* part : {"usage: invitation check FILE", "at most 26 characters", "1,173",
                             "line 4        empty", "pound", "--programs DIR", "invitation(1)"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    // Asked of a command, not taken for a file named --help.
    for (const char* command : {"check", "make"}) {
        // Each command followed by --help must print the same text as --help alone, with status 0.
        ProcessResult asked = run_process({INVITATION_PATH, command, "--help"}, "/");
        EXPECT_EQ(asked.out, help.out) << command;
        EXPECT_EQ(asked.err, "") << command;
        EXPECT_EQ(asked.exit_status, 0) << command;
    }
    ProcessResult version = run_process({INVITATION_PATH, "--version"}, "/");
    EXPECT_EQ(version.out, "invitation " PACKAGE_VERSION "\n");
    EXPECT_EQ(version.exit_status, 0);
}

// The band rows of a raw frame: one colour when nothing is in the band.
bool band_is_empty(const std::string& raw) {
    constexpr size_t WIDTH = 320, BAND_FIRST_ROW = 184, BAND_LAST_ROW = 199;
    // 16 rows of 320 one-byte pixels from offset 58,880, which end with the frame at 64,000.
    std::string band = raw.substr(BAND_FIRST_ROW * WIDTH, (BAND_LAST_ROW + 1 - BAND_FIRST_ROW) * WIDTH);
    // The colour is not fixed: any single value through the whole band counts as empty. The size
    // is tested first, so a frame cut short in the band is never taken for an empty one, and
    // band[0] is not read from an empty string.
    return band.size() == 16 * WIDTH && band.find_first_not_of(band[0]) == std::string::npos;
}

// What check says of the pass against the scroller's own frames: the band
// empties in the frame check gives, and not a character sooner.
TEST(InvitationCommand, PassTimingIsTheScrollersOwn) {
    fs::path dir = fs::temp_directory_path() / ("invitation-timing-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // 23 characters of text: check should give 8 x 23 + 319 = 503 frames, a band empty from frame
    // 977 + 503 = 1,480, and 10,665 - 1,480 + 1 = 9,186 empty frames.
    std::ofstream(dir / "party.txt", std::ios::binary) << TITLES + "Come along, all of you!\n";
    ProcessResult check = run_process({INVITATION_PATH, "check", "party.txt"}, dir.string());
    ASSERT_EQ(check.exit_status, 0) << check.err;
    unsigned text_frames = 0, empty_frames = 0;
    size_t at = check.out.find("text passes in: ");
    ASSERT_NE(at, std::string::npos) << check.out;
    // %u stops at a comma, so this reads the number whole only below 1,000. The text above, with
    // 503 frames, must stay short enough for that.
    ASSERT_EQ(std::sscanf(check.out.c_str() + at, "text passes in: %u frames", &text_frames), 1);
    at = check.out.find("band then empty: ");
    unsigned thousands = 0, units = 0;
    // The second figure is printed with a thousands comma, so it is read in two parts: 9,186 gives
    // 9 and 186.
    ASSERT_EQ(std::sscanf(check.out.c_str() + at, "band then empty: %u,%u frames", &thousands, &units), 2)
        << check.out;
    empty_frames = thousands * 1000 + units;
    constexpr unsigned TEXT_FIRST_FRAME = 977, PASS_FRAMES = 10665;
    unsigned empty_from = TEXT_FIRST_FRAME + text_frames;
    // Eight frames are one character's width. In frame 1,472 the last cell still stands at x = 0
    // ... 7, and in 1,480 its last column has gone, so a figure a whole character too late would
    // fail the first check and one too early the second.
    std::string earlier = std::to_string(empty_from - 8), gone = std::to_string(empty_from);
    ProcessResult shots = run_process({INTROSHOT_PATH, "--invitation", "party.txt", "--out", "shots",
                                       earlier, gone}, dir.string());
    ASSERT_EQ(shots.exit_status, 0) << shots.err;
    auto raw = [&](const std::string& frame) {
        // The single 0 pads a four-digit frame number to the five digits of the file name.
        std::ifstream file(dir / "shots" / ("frame-0" + frame + ".raw"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    EXPECT_FALSE(band_is_empty(raw(earlier))) << "frame " << earlier;
    EXPECT_TRUE(band_is_empty(raw(gone))) << "frame " << gone;
    // Both ends count: the first empty frame and the last frame of the pass, hence the + 1.
    EXPECT_EQ(empty_frames, PASS_FRAMES - empty_from + 1) << check.out;
    fs::remove_all(dir);
}

TEST(InvitationCommand, MissingFileIsNamedWithTheReason) {
    ProcessResult run = run_process({INVITATION_PATH, "check", "/nonexistent/party.txt"}, "/");
    // A file that cannot be opened is reported by the program's name, not by a position in the
    // file, and with status 1, since the arguments were in order.
    EXPECT_EQ(run.err, "invitation: cannot read '/nonexistent/party.txt': No such file or directory\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.exit_status, 1);
}

TEST(InvitationCommand, WrongArgumentsShowTheUsage) {
    // No command, a command short of its file or directory, an unknown command, an option without
    // its value, and unknown options. The loop takes each list by value because the program's path
    // is inserted into it, and the elements of an initializer list are const.
    for (std::vector<std::string> arguments :
         {std::vector<std::string>{}, {"check"}, {"make", "party.txt"}, {"mend", "party.txt"},
          {"make", "party.txt", "out", "--programs"}, {"make", "--later", "party.txt", "out"},
          {"check", "--later"}}) {
        arguments.insert(arguments.begin(), INVITATION_PATH);
        ProcessResult run = run_process(arguments, "/");
        // A misused option is named on the line before.
        size_t usage = run.err.find("usage: invitation check FILE\n");
        // The usage must open standard error or follow exactly one line: the newline just before
        // it has to be the first in the text. A usage that is missing gives npos and fails.
        EXPECT_TRUE(usage == 0 || (usage != std::string::npos && run.err[usage - 1] == '\n' &&
                                   run.err.find('\n') == usage - 1))
            << run.err;
        EXPECT_EQ(run.exit_status, 2);
    }
}

}  // namespace
