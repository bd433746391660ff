// bin/byteloom as a shell tool: --help, --version, `--`, unknown options,
// and `-` for standard input and standard output, with each run's status
// and where each of its messages goes.
#include "tests/support/converter_binary.h"

namespace {

using test_support::ProcessResult;

const Bytes SOURCE = sample_bytes(1000);
const std::string TEXT = model_db_text(SOURCE);
const std::string USAGE_RUN = BANNER_TEXT + USAGE_TEXT;
const std::string FROM_INPUT = BANNER_TEXT + stream_report("-") + COMPLETE_TEXT + count_report(1000);
const std::string HELP_TEXT =
    "Usage: byteloom [--] SOURCE DEST\n"
    "Writes the bytes of SOURCE into DEST as lines of assembler db directives.\n"
    "\n"
    "  SOURCE     the file to convert; - reads standard input\n"
    "  DEST       the text file to write; - writes standard output\n"
    "  --         every argument after it is a name\n"
    "  --help     show this help and exit\n"
    "  --version  show the name and version and exit\n"
    "\n"
    "Exit status: 0 when the whole source was converted, 1 on any failure.\n"
    "See byteloom(1) for the messages, the streams and the signals.\n";
const std::string BIG_REPORT = BANNER_TEXT + size_report("big.bin", 3000000);
const std::string FROM_FILE = whole_run_console("a.bin", 1000);

// Each script runs in a directory holding a.bin (SOURCE) and a copy of it
// named --help; its standard output and error are byteloom's unless it
// says otherwise, and it ends with byteloom's status.
struct ShellCase {
    const char* name;
    const char* script;
    std::string out;
    std::string err;
    int status;
    const char* dest;  // a file that must then hold TEXT, if any
};

void PrintTo(const ShellCase& c, std::ostream* os) { print_case_name(c.name, os); }

const ShellCase SHELL_CASES[] = {
    {"--help", R"("$0" --help)", HELP_TEXT, "", 0, nullptr},
    {"--help before names", R"("$0" --help a.bin b.inc; s=$?; [ ! -e b.inc ] || echo created; exit $s)",
     HELP_TEXT, "", 0, nullptr},
    {"--help after names", R"("$0" a.bin b.inc --help)", HELP_TEXT, "", 0, nullptr},
    {"--help with the text on standard output", R"("$0" --help - -)", HELP_TEXT, "", 0, nullptr},
    {"--version", R"("$0" --version)", "byteloom 1.01\n", "", 0, nullptr},
    // As cat does, a text that cannot go out is a failure, said.
    {"--version, standard output closed", R"("$0" --version >&-)", "",
     "byteloom: standard output: Bad file descriptor\n", 1, nullptr},
    {"--version, a full disk", R"("$0" --version > /dev/full)", "",
     "byteloom: standard output: No space left on device\n", 1, nullptr},
    {"--help, a full disk", R"("$0" --help > /dev/full)", "",
     "byteloom: standard output: No space left on device\n", 1, nullptr},
    {"no names at all", R"("$0")", USAGE_RUN, "", 1, nullptr},
    {"double dash ends the options", R"("$0" -- --help b.inc)", whole_run_console("--help", 1000), "", 0,
     "b.inc"},
    {"double dash, then a file named by two dashes", R"("$0" -- a.bin --; s=$?; cat ./--; exit $s)", FROM_FILE + TEXT, "",
     0, nullptr},
    {"unknown short option",
     R"("$0" -x a.bin b.inc; s=$?; [ ! -e b.inc ] || echo created; exit $s)", USAGE_RUN,
     "byteloom: -x: Unknown option\n", 1, nullptr},
    {"unknown long option", R"("$0" a.bin --verbose b.inc)", USAGE_RUN,
     "byteloom: --verbose: Unknown option\n", 1, nullptr},
    {"unknown option before --help", R"("$0" -v --help)", USAGE_RUN,
     "byteloom: -v: Unknown option\n", 1, nullptr},
    {"- as destination, a file", R"("$0" a.bin - > out.txt; s=$?; cat out.txt; exit $s)", TEXT,
     FROM_FILE, 0, "out.txt"},
    {"- as destination, appended to", R"(echo old > out.txt; "$0" a.bin - >> out.txt; s=$?
cat out.txt; exit $s)",
     "old\n" + TEXT, FROM_FILE, 0, nullptr},
    {"- as destination, a pipe", R"("$0" a.bin - | cat; exit ${PIPESTATUS[0]})", TEXT, FROM_FILE,
     0, nullptr},
    {"- as source, a file", R"("$0" - b.inc < a.bin)", FROM_INPUT, "", 0, "b.inc"},
    {"- as source, a pipe", R"(cat a.bin | "$0" - b.inc)", FROM_INPUT, "", 0, "b.inc"},
    {"- as source, read from where it stands",
     R"(head -c 10 a.bin > ten.bin; cat ten.bin a.bin > b.bin
{ dd bs=10 count=1 of=/dev/null status=none; "$0" - b.inc; } < b.bin)",
     FROM_INPUT, "", 0, "b.inc"},
    {"- as source, empty", R"("$0" - -  < /dev/null)", " db \r\n",
     BANNER_TEXT + stream_report("-") + COMPLETE_TEXT + count_report(0), 0, nullptr},
    // Nothing but the text goes into the text.
    {"unknown option, text to standard output", R"("$0" --bogus - -)", "",
     BANNER_TEXT + "byteloom: --bogus: Unknown option\n" + USAGE_TEXT, 1, nullptr},
    {"a third name, text to standard output", R"("$0" a.bin - c.txt)", "",
     BANNER_TEXT + "byteloom: c.txt: Extra operand\n" + USAGE_TEXT, 1, nullptr},
    {"reader of standard output gone",
     R"(head -c 3000000 /dev/zero > big.bin; "$0" big.bin - | head -c 100 > /dev/null
exit ${PIPESTATUS[0]})",
     "", BIG_REPORT, 141, nullptr},
    {"reader of /dev/stdout gone",
     R"(head -c 3000000 /dev/zero > big.bin; "$0" big.bin /dev/stdout | head -c 100 > /dev/null
exit ${PIPESTATUS[0]})",
     "", BIG_REPORT, 141, nullptr},
    {"reader gone, SIGPIPE ignored by the shell",
     R"(trap '' PIPE; head -c 3000000 /dev/zero > big.bin; "$0" big.bin - | head -c 100 > /dev/null
exit ${PIPESTATUS[0]})",
     "", BIG_REPORT + "byteloom: standard output: Broken pipe\n" + WRITE_ERROR_TEXT, 1, nullptr},
    {"both -, files", R"("$0" - - < a.bin > out.txt; s=$?; cat out.txt; exit $s)", TEXT,
     FROM_INPUT, 0, "out.txt"},
    {"both -, pipes", R"(cat a.bin | "$0" - - | cat; exit ${PIPESTATUS[1]})", TEXT, FROM_INPUT, 0,
     nullptr},
    {"both -, after a double dash", R"("$0" -- - - < a.bin)", TEXT, FROM_INPUT, 0, nullptr},
    {"- as destination that is the source", R"("$0" a.bin - >> a.bin)", "",
     BANNER_TEXT + "byteloom: standard output: Same file as the source\n" + SAME_FILE_TEXT, 1,
     nullptr},
    {"- as destination, closed", R"("$0" a.bin - >&-)", "",
     BANNER_TEXT + "byteloom: standard output: Bad file descriptor\n" + WRITE_ERROR_TEXT, 1,
     nullptr},
    {"- as source, closed", R"("$0" - b.inc <&-)", BANNER_TEXT + NOT_FOUND_TEXT,
     "byteloom: standard input: Bad file descriptor\n", 1, nullptr},
};

class ByteloomInAShell : public Byteloom, public testing::WithParamInterface<ShellCase> {};

TEST_P(ByteloomInAShell, StatusAndWhereEachMessageGoes) {
    const ShellCase& c = GetParam();
    put("a.bin", SOURCE);
    put("--help", SOURCE);
    ProcessResult run = shell(c.script);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.exit_status, c.status);
    if (c.dest) {
        EXPECT_TRUE(read(c.dest) == TEXT) << c.dest << " differs from the model";
    }
    EXPECT_TRUE(read("a.bin") == as_text(SOURCE)) << "source changed";
}

INSTANTIATE_TEST_SUITE_P(Conventions, ByteloomInAShell, testing::ValuesIn(SHELL_CASES),
                         CaseName());

// Standard output is the shell's file: an interrupt leaves it, with what
// was written so far, and still says so and ends by the signal.
TEST_F(Byteloom, InterruptedOnStandardOutputRemovesNothing) {
    shell("set -m\n" + run_held_open("- - < in > out.inc 2> console.txt", "out.inc") +
          "kill -INT $run; wait $run; echo $? > status");
    EXPECT_EQ(read("status"), "130\n");
    ASSERT_TRUE(exists("out.inc"));
    std::string text = read("out.inc");
    EXPECT_GT(text.size(), 0u);
    EXPECT_EQ(text, model_db_text(Bytes(1 << 20, 0)).substr(0, text.size()));
    EXPECT_EQ(read("console.txt"), BANNER_TEXT + stream_report("-") + INTERRUPTED_TEXT);
}

// Two runs appending to one file through standard output hold it in turn,
// so it ends as one whole text after the other.
TEST_F(Byteloom, TwoRunsAppendingToStandardOutputDoNotMix) {
    const Bytes first = sample_bytes(4 << 20, 1), second = sample_bytes(4 << 20, 2);
    put("a.bin", first);
    put("b.bin", second);
    shell(R"("$0" a.bin - >> out.inc 2> a.console & a=$!
"$0" b.bin - >> out.inc 2> b.console & b=$!
wait $a; echo $? > a.status; wait $b; echo $? > b.status)");
    EXPECT_EQ(read("a.status"), "0\n");
    EXPECT_EQ(read("b.status"), "0\n");
    std::string text = read("out.inc"), a = model_db_text(first), b = model_db_text(second);
    EXPECT_TRUE(text == a + b || text == b + a) << "the file mixes the two texts";
}

}  // namespace
