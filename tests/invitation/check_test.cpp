// `invitation check` on a table of invitation files: what it prints on
// standard output and standard error, and its exit status.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "tests/support/child_process.h"

namespace {

namespace fs = std::filesystem;
using test_support::ProcessResult;
using test_support::run_process;

const std::string PASS_LINE = "one pass: 10,665 frames at 70.086 Hz: 152.2 s\n";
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

std::vector<size_t> repeated(size_t length, size_t count, std::vector<size_t> after = {}) {
    std::vector<size_t> lengths(count, length);
    lengths.insert(lengths.end(), after.begin(), after.end());
    return lengths;
}

const std::string TITLES = "PARTY\nSATURDAY\nHALL\n\n";
const std::string TITLES_SHOWN =
    "title 1: |          PARTY           |\n"
    "title 2: |         SATURDAY         |\n"
    "title 3: |           HALL           |\n";

std::string room(const std::string& length, const std::string& left) {
    return "running text: " + length + " characters, room for " + left + " more\n";
}

std::string stock_invitation() {
    std::ifstream file(STOCK_INVITATION, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// 1,180 characters, the 1,174th on line 16, with a backquote on line 5 at
// column 2 and a tab on line 17 at column 3.
std::string too_long_with_a_backquote_and_a_tab() {
    std::string text = text_lines(repeated(99, 11, {74, 5}));
    text[1] = '`';
    text[text.size() - 4] = '\t';
    return text;
}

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
    for (size_t at; (at = text.find("FILE")) != std::string::npos;) text.replace(at, 4, path);
    return text;
}

TEST_P(InvitationCheck, PrintsAndExitsAsExpected) {
    const Case& c = GetParam();
    std::string pattern = (fs::temp_directory_path() / "invitation-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fs::path dir = pattern;
    std::string path = (dir / "party.txt").string();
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
         "title 3: |WELCOME TO GRIMSBURY HALL!|\n" + room("1,173", "0") + PASS_LINE, ""},
    Case{"short_titles_are_centred", TITLES + "Come along!\n", 0,
         TITLES_SHOWN + room("11", "1,162") + PASS_LINE, ""},
    Case{"titles_of_26_and_of_0", "ABCDEFGHIJKLMNOPQRSTUVWXYZ\n\n\n\n", 0,
         "title 1: |ABCDEFGHIJKLMNOPQRSTUVWXYZ|\ntitle 2: " + EMPTY_TITLE + "\ntitle 3: " +
             EMPTY_TITLE + "\n" + room("0", "1,173") + PASS_LINE, ""},
    Case{"title_of_27", "ABCDEFGHIJKLMNOPQRSTUVWXYZ!\nB\nC\n\ntext\n", 1, "",
         "FILE:1: title is 27 characters; the limit is 26\n"},
    Case{"text_of_1173", TITLES + text_lines(repeated(99, 11, {73})), 0,
         TITLES_SHOWN + room("1,173", "0") + PASS_LINE, ""},
    Case{"text_of_1174", TITLES + text_lines(repeated(99, 11, {74})), 1, "",
         "FILE:16: running text is 1,174 characters; the limit is 1,173: cut 1\n"},
    Case{"character_1174_a_joining_space", TITLES + text_lines({73, 99, 99, 99, 99, 99, 99, 99,
                                                                 99, 99, 99, 99, 5}), 1, "",
         "FILE:16: running text is 1,179 characters; the limit is 1,173: cut 6\n"},
    Case{"closing_spaces_and_blank_lines_at_the_end_dropped",
         TITLES + "Come   \nalong!  \n\n   \n\n", 0, TITLES_SHOWN + room("11", "1,162") + PASS_LINE,
         ""},
    Case{"blank_line_inside_the_text_is_one_more_space", TITLES + "Come\n\nalong!\n", 0,
         TITLES_SHOWN + room("12", "1,161") + PASS_LINE, ""},
    Case{"pound_sign_is_one_character", "PARTY\nENTRY " + POUND + "5\nHALL\n\nEntry " + POUND +
                                            "5 at the door\n", 0,
         "title 1: |          PARTY           |\n"
         "title 2: |         ENTRY " + POUND + "5         |\n"
         "title 3: |           HALL           |\n" + room("20", "1,153") + PASS_LINE, ""},
    Case{"backquote", TITLES + "Entry `5\n", 1, "", "FILE:5:7" + BACKQUOTE},
    Case{"accented_letter_after_a_pound_sign", TITLES + POUND + "5 caf\xC3\xA9\n", 1, "",
         "FILE:5:7: '\xC3\xA9' (U+00E9) has no glyph\n"},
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
         "FILE:3:4: '\xC3\xA9' (U+00E9) has no glyph\n"
         "FILE:4" + NOT_EMPTY +
         "FILE:5:2" + BACKQUOTE +
         "FILE:16: running text is 1,180 characters; the limit is 1,173: cut 7\n"
         "FILE:17:3: a tab has no glyph; use spaces\n"},
    Case{"crlf_line_ends", "ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nSATURDAY\r\nHALL\r\n\r\nCome   \r\nalong!\r\n",
         0,
         "title 1: |ABCDEFGHIJKLMNOPQRSTUVWXYZ|\n"
         "title 2: |         SATURDAY         |\n"
         "title 3: |           HALL           |\n" + room("11", "1,162") + PASS_LINE, ""},
    Case{"byte_order_mark_and_crlf", "\xEF\xBB\xBFPARTY\r\nSATURDAY\r\nHALL\r\n\r\nCome along!\r\n",
         0, TITLES_SHOWN + room("11", "1,162") + PASS_LINE, ""},
    Case{"byte_order_mark_takes_no_column", "\xEF\xBB\xBF`PARTY\nB\nC\n\nx\n", 1, "",
         "FILE:1:1" + BACKQUOTE}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(InvitationCommand, MissingFileIsNamedWithTheReason) {
    ProcessResult run = run_process({INVITATION_PATH, "check", "/nonexistent/party.txt"}, "/");
    EXPECT_EQ(run.err, "invitation: cannot read '/nonexistent/party.txt': No such file or directory\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.exit_status, 1);
}

TEST(InvitationCommand, WrongArgumentsShowTheUsage) {
    for (std::vector<std::string> arguments :
         {std::vector<std::string>{}, {"check"}, {"make", "party.txt"}, {"mend", "party.txt"}}) {
        arguments.insert(arguments.begin(), INVITATION_PATH);
        ProcessResult run = run_process(arguments, "/");
        EXPECT_EQ(run.err.rfind("usage: invitation check FILE\n", 0), 0u) << run.err;
        EXPECT_EQ(run.exit_status, 2);
    }
}

}  // namespace
