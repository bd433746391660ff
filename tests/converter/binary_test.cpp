// bin/byteloom on real files: what it converts, how it fails and why it
// says it failed, and a destination that is the source by another name.
#include <sys/stat.h>

#include <optional>

#include "tests/support/converter_binary.h"

namespace {

namespace fs = std::filesystem;
using test_support::ProcessResult;

// The tests run the built program on files in a directory that starts out empty, then compare its
// standard output, standard error, exit status and the files left behind with what is expected.
// Three tables feed three parameterized tests: conversions that succeed, runs that fail, and
// destinations that turn out to be the source. A test first puts its row's files in place, then
// runs the program once and checks. The expected text comes from model_db_text, so rows give
// source bytes and not the text they turn into.
const Bytes SOURCE = sample_bytes(1000);

struct ConversionCase {
    const char* name;
    std::string source_name;
    Bytes source;
    std::vector<std::string> arguments;
    std::string dest_name;
    // No value means that no destination exists before the run, which is not the same as a
    // destination of zero bytes.
    std::optional<Bytes> dest_before;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the case
// type; otherwise a failing row is printed as raw bytes.
void PrintTo(const ConversionCase& c, std::ostream* os) { print_case_name(c.name, os); }

const std::vector<std::string> NAMES = {"a.bin", "b.inc"};

// SOURCE makes a text of 3800 bytes, so the old destination of 10,000 would leave 6200 bytes of
// 'x' behind if it were not cut. The row whose destination already equals the source shows that
// equal contents do not make two files the same one.
const ConversionCase CONVERSION_CASES[] = {
    {"four values", "a.bin", {0, 1, 2, 255}, NAMES, "b.inc", {}},
    {"every block and the tail", "a.bin", SOURCE, NAMES, "b.inc", {}},
    // Large enough for the text to fill the host's write buffer many times.
    {"a large file", "a.bin", sample_bytes(300007, 7), NAMES, "b.inc", {}},
    {"empty source", "a.bin", {}, NAMES, "b.inc", {}},
    {"longer destination replaced", "a.bin", SOURCE, NAMES, "b.inc", Bytes(10000, 'x')},
    {"copy of the source is not the source", "a.bin", SOURCE, NAMES, "b.inc", SOURCE},
    {"names with spaces taken whole", "my source.bin", SOURCE,
     {"my source.bin", "my dest.inc"}, "my dest.inc", {}},
};

class ByteloomConverts : public Byteloom, public testing::WithParamInterface<ConversionCase> {};

TEST_P(ByteloomConverts, WholeTextAndStatusZero) {
    const ConversionCase& c = GetParam();
    put(c.source_name, c.source);
    if (c.dest_before) put(c.dest_name, *c.dest_before);
    ProcessResult run = byteloom(c.arguments);
    EXPECT_EQ(run.out, whole_run_console(c.source_name, c.source.size()));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exit_status, 0);
    // Compared inside EXPECT_TRUE so that a mismatch in the large file does not print both texts
    // whole.
    EXPECT_TRUE(read(c.dest_name) == model_db_text(c.source)) << "text differs from the model";
    EXPECT_TRUE(read(c.source_name) == as_text(c.source)) << "source changed";
    // The two entries are the source and the destination; a temporary file left behind would make
    // three.
    EXPECT_EQ(entries(), 2u) << "nothing else is created";
}

INSTANTIATE_TEST_SUITE_P(Files, ByteloomConverts, testing::ValuesIn(CONVERSION_CASES),
                         CaseName());

// Every failure keeps its message; on standard error the system says why.
enum class Source { NONE, FILE_100000, FILE_1000, FILE_10, DIRECTORY, NAMED_PIPE };

// The source kind decides what stands under a.bin before the run; the arguments are passed on as
// they are, whether or not they name it.
struct FailureCase {
    const char* name;
    Source source;
    std::vector<std::string> arguments;
    std::string console;  // after the banner
    std::string reason;   // on standard error
};

void PrintTo(const FailureCase& c, std::ostream* os) { print_case_name(c.name, os); }

// A size report in the console column marks a run that got as far as converting. The missing
// directory row has none, because the destination fails before the size is reported.
const FailureCase FAILURE_CASES[] = {
    {"no arguments", Source::FILE_1000, {}, USAGE_TEXT, ""},
    {"one argument", Source::FILE_1000, {"a.bin"}, USAGE_TEXT, ""},
    {"missing source", Source::NONE, NAMES, NOT_FOUND_TEXT,
     "byteloom: a.bin: No such file or directory\n"},
    {"directory as source", Source::DIRECTORY, NAMES, NOT_FOUND_TEXT,
     "byteloom: a.bin: Not a regular file\n"},
    {"named pipe as source", Source::NAMED_PIPE, NAMES, NOT_FOUND_TEXT,
     "byteloom: a.bin: Not a regular file\n"},
    {"a third name", Source::FILE_1000, {"a.bin", "b.inc", "c.txt"}, USAGE_TEXT,
     "byteloom: c.txt: Extra operand\n"},
    {"destination in a missing directory", Source::FILE_1000, {"a.bin", "no such dir/b.inc"},
     WRITE_ERROR_TEXT, "byteloom: no such dir/b.inc: No such file or directory\n"},
    // /dev/full takes the open but fails every write: during the conversion
    // for a text longer than the write buffer, at the closing write for shorter.
    {"full device during the text", Source::FILE_100000, {"a.bin", "/dev/full"},
     size_report("a.bin", 100000) + WRITE_ERROR_TEXT,
     "byteloom: /dev/full: No space left on device\n"},
    {"full device at the closing write", Source::FILE_1000, {"a.bin", "/dev/full"},
     size_report("a.bin", 1000) + WRITE_ERROR_TEXT,
     "byteloom: /dev/full: No space left on device\n"},
    {"full device, a short text", Source::FILE_10, {"a.bin", "/dev/full"},
     size_report("a.bin", 10) + WRITE_ERROR_TEXT,
     "byteloom: /dev/full: No space left on device\n"},
};

class ByteloomFails : public Byteloom, public testing::WithParamInterface<FailureCase> {};

TEST_P(ByteloomFails, SaysWhatAndWhyAndReturnsOne) {
    const FailureCase& c = GetParam();
    switch (c.source) {
        case Source::NONE: break;
        case Source::FILE_100000: put("a.bin", sample_bytes(100000)); break;
        case Source::FILE_1000: put("a.bin", SOURCE); break;
        case Source::FILE_10: put("a.bin", sample_bytes(10)); break;
        case Source::DIRECTORY: fs::create_directory(dir / "a.bin"); break;
        // Nobody writes to this pipe, so an ordinary blocking open for reading would hang here
        // instead of failing.
        case Source::NAMED_PIPE: ASSERT_EQ(mkfifo((dir / "a.bin").c_str(), 0644), 0); break;
    }
    ProcessResult run = byteloom(c.arguments);
    EXPECT_EQ(run.out, BANNER_TEXT + c.console);
    EXPECT_EQ(run.err, c.reason);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_FALSE(exists("b.inc"));
    // The one entry is the source itself; /dev/full lies outside the directory and is not counted.
    EXPECT_EQ(entries(), c.source == Source::NONE ? 0u : 1u) << "nothing created";
}

INSTANTIATE_TEST_SUITE_P(Rows, ByteloomFails, testing::ValuesIn(FAILURE_CASES), CaseName());

struct SameFileCase {
    const char* name;
    std::string dest;
    // How dest is made before the run; NONE makes nothing, as dest is then just another spelling
    // of a.bin.
    enum { NONE, HARD_LINK, SYMBOLIC_LINK } link;
};

void PrintTo(const SameFileCase& c, std::ostream* os) { print_case_name(c.name, os); }

const SameFileCase SAME_FILE_CASES[] = {
    {"same name twice", "a.bin", SameFileCase::NONE},
    {"another path to it", "./sub/../a.bin", SameFileCase::NONE},
    {"hard link", "b.inc", SameFileCase::HARD_LINK},
    {"symbolic link", "b.inc", SameFileCase::SYMBOLIC_LINK},
};

class ByteloomSameFile : public Byteloom, public testing::WithParamInterface<SameFileCase> {};

TEST_P(ByteloomSameFile, RefusedAndSourceUntouched) {
    const SameFileCase& c = GetParam();
    put("a.bin", SOURCE);
    // The path ./sub/../a.bin resolves only if sub exists.
    fs::create_directory(dir / "sub");
    if (c.link == SameFileCase::HARD_LINK) fs::create_hard_link(dir / "a.bin", dir / c.dest);
    // A relative target is looked up from the link's own directory, so it reaches the a.bin beside
    // it.
    if (c.link == SameFileCase::SYMBOLIC_LINK) fs::create_symlink("a.bin", dir / c.dest);
    ProcessResult run = byteloom({"a.bin", c.dest});
    EXPECT_EQ(run.out, BANNER_TEXT + SAME_FILE_TEXT);
    EXPECT_EQ(run.err, "byteloom: " + c.dest + ": Same file as the source\n");
    EXPECT_EQ(run.exit_status, 1);
    // Truncating the destination before comparing the two files would have emptied the source.
    EXPECT_EQ(read("a.bin"), as_text(SOURCE));
}

INSTANTIATE_TEST_SUITE_P(Names, ByteloomSameFile, testing::ValuesIn(SAME_FILE_CASES), CaseName());

}  // namespace
