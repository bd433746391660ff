// bin/byteloom as a user runs it: real files in a fresh directory, the
// console text, the exit status.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/converter_cases.h"
#include "tests/child_process.h"

namespace {

namespace fs = std::filesystem;
using test_support::ProcessResult;
using test_support::run_process;

// Gives each test a new directory of its own and runs the program there, so the relative names in
// the tests resolve inside it and entries() sees only what the test and the program made.
class Byteloom : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a modifiable
        // string, and after the call it holds the real path.
        std::string pattern = (fs::temp_directory_path() / "byteloom-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // Set only once mkdtemp has succeeded, so TearDown cannot be handed the unfilled pattern
        // to delete.
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Replaces a file of that name, which lets a loop put a.bin again with another size. The
    // stream closes on return, so the bytes are written out before the program starts.
    void put(const std::string& name, const Bytes& bytes) {
        std::ofstream file(dir / name, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // A file that cannot be opened reads as an empty string, so a test that expects an absent file
    // has to ask exists() instead.
    std::string read(const std::string& name) const {
        std::ifstream file(dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    bool exists(const std::string& name) const { return fs::exists(dir / name); }
    // Counts the directory's direct entries, links and subdirectories included, without going into
    // them.
    size_t entries() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir), {}));
    }

    // Runs byteloom with `arguments` in the directory; nothing goes to stderr.
    ProcessResult byteloom(const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {BYTELOOM_PATH};
        command.insert(command.end(), arguments.begin(), arguments.end());
        ProcessResult result = run_process(command, dir.string());
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return
        // void. The caller still gets the result after a failure here.
        EXPECT_FALSE(result.timed_out);
        EXPECT_EQ(result.err, "");
        return result;
    }

    fs::path dir;
};

// 1000 = 3 * 256 + 232, so a conversion goes through whole blocks and a shorter tail.
const Bytes SOURCE = sample_bytes(1000);

TEST_F(Byteloom, ConvertsAFile) {
    put("a.bin", {0, 1, 2, 255});
    ProcessResult run = byteloom({"a.bin", "b.inc"});
    EXPECT_EQ(run.out, BANNER_TEXT + "Source file a.bin 4 bytes...\r\n" + COMPLETE_TEXT);
    EXPECT_EQ(run.exit_status, 0);
    // Written out by hand instead of taken from the model, so a mistake in the model cannot hide
    // here.
    EXPECT_EQ(read("b.inc"), " db 0,1,2,255\r\n");
}

TEST_F(Byteloom, ConvertsEveryBlockAndTheTail) {
    put("a.bin", SOURCE);
    ProcessResult run = byteloom({"a.bin", "b.inc"});
    EXPECT_EQ(run.out, BANNER_TEXT + size_report("a.bin", 1000) + COMPLETE_TEXT);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(read("b.inc"), model_db_text(SOURCE));
    EXPECT_EQ(read("a.bin"), as_text(SOURCE));
}

// Large enough for the text to fill the host's write buffer many times.
TEST_F(Byteloom, ConvertsALargeFile) {
    // 300007 = 1171 * 256 + 231, so the source again ends in a partial block.
    const Bytes large = sample_bytes(300007, 7);
    put("a.bin", large);
    ProcessResult run = byteloom({"a.bin", "b.inc"});
    EXPECT_EQ(run.out, BANNER_TEXT + size_report("a.bin", large.size()) + COMPLETE_TEXT);
    EXPECT_EQ(run.exit_status, 0);
    // Compared inside EXPECT_TRUE so that a mismatch does not print two very long texts, as
    // EXPECT_EQ would.
    EXPECT_TRUE(read("b.inc") == model_db_text(large)) << "text differs from the model";
}

TEST_F(Byteloom, EmptySource) {
    put("a.bin", {});
    ProcessResult run = byteloom({"a.bin", "b.inc"});
    EXPECT_EQ(run.out, BANNER_TEXT + size_report("a.bin", 0) + COMPLETE_TEXT);
    EXPECT_EQ(run.exit_status, 0);
    // With no byte to list, the line still gets its opening and its line end.
    EXPECT_EQ(read("b.inc"), " db \r\n");
}

TEST_F(Byteloom, ReplacesALongerDestination) {
    put("a.bin", SOURCE);
    // The new text is shorter than these 10000 bytes, so a destination opened without being cut to
    // zero would keep x characters at its end.
    put("b.inc", Bytes(10000, 'x'));
    EXPECT_EQ(byteloom({"a.bin", "b.inc"}).exit_status, 0);
    EXPECT_EQ(read("b.inc"), model_db_text(SOURCE));
}

TEST_F(Byteloom, NamesWithSpacesAreTakenWhole) {
    put("my source.bin", SOURCE);
    ProcessResult run = byteloom({"my source.bin", "my dest.inc"});
    EXPECT_EQ(run.out, BANNER_TEXT + size_report("my source.bin", 1000) + COMPLETE_TEXT);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(read("my dest.inc"), model_db_text(SOURCE));
    // The two entries are the source and the destination. A name split at its space would have
    // left a file such as "my".
    EXPECT_EQ(entries(), 2u) << "no file named after a piece of a name";
}

TEST_F(Byteloom, ThirdArgumentIgnored) {
    put("a.bin", SOURCE);
    ProcessResult run = byteloom({"a.bin", "b.inc", "c.txt"});
    EXPECT_EQ(run.out, BANNER_TEXT + size_report("a.bin", 1000) + COMPLETE_TEXT);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(read("b.inc"), model_db_text(SOURCE));
    EXPECT_FALSE(exists("c.txt"));
}

// Covers no argument at all and a source without a destination. The source exists in both runs, so
// the usage text can only come from the missing name.
TEST_F(Byteloom, FewerThanTwoArgumentsShowUsage) {
    put("a.bin", SOURCE);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"a.bin"}}) {
        ProcessResult run = byteloom(arguments);
        EXPECT_EQ(run.out, BANNER_TEXT + USAGE_TEXT) << arguments.size() << " arguments";
        EXPECT_EQ(run.exit_status, 1);
        EXPECT_EQ(entries(), 1u) << "nothing created";
    }
}

TEST_F(Byteloom, MissingSource) {
    ProcessResult run = byteloom({"a.bin", "b.inc"});
    EXPECT_EQ(run.out, BANNER_TEXT + NOT_FOUND_TEXT);
    EXPECT_EQ(run.exit_status, 1);
    // The source has to be found before the destination is created, or a mistyped source name
    // would leave an empty b.inc behind.
    EXPECT_FALSE(exists("b.inc"));
}

// Only a regular file has a length to report.
TEST_F(Byteloom, DirectoryIsNoSource) {
    fs::create_directory(dir / "a.bin");
    ProcessResult run = byteloom({"a.bin", "b.inc"});
    EXPECT_EQ(run.out, BANNER_TEXT + NOT_FOUND_TEXT);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_FALSE(exists("b.inc"));
}

TEST_F(Byteloom, DestinationThatCannotBeCreated) {
    put("a.bin", SOURCE);
    // The parent directory does not exist, so the open itself fails. The expected console has no
    // size line, which means the destination is opened before the size is reported.
    ProcessResult run = byteloom({"a.bin", "no such dir/b.inc"});
    EXPECT_EQ(run.out, BANNER_TEXT + WRITE_ERROR_TEXT);
    EXPECT_EQ(run.exit_status, 1);
}

// /dev/full takes the open but fails every write: during the conversion
// for a text longer than the write buffer, at the closing write for shorter.
TEST_F(Byteloom, FullDeviceAsDestination) {
    ASSERT_TRUE(fs::exists("/dev/full"));
    for (size_t size : {100000u, 1000u, 10u}) {
        put("a.bin", sample_bytes(size));
        ProcessResult run = byteloom({"a.bin", "/dev/full"});
        // Here the open succeeds, so the size line comes first. The error text then takes the
        // place of the closing message.
        EXPECT_EQ(run.out, BANNER_TEXT + size_report("a.bin", size) + WRITE_ERROR_TEXT)
            << size << " bytes";
        EXPECT_EQ(run.exit_status, 1);
    }
}

// link says what the test creates under dest before the run. NONE creates nothing, since dest is
// then already a path to a.bin.
struct SameFileCase {
    const char* name;
    std::string dest;
    enum { NONE, HARD_LINK, SYMBOLIC_LINK } link;
};

void PrintTo(const SameFileCase& c, std::ostream* os) { print_case_name(c.name, os); }

const SameFileCase SAME_FILE_CASES[] = {
    {"same name twice", "a.bin", SameFileCase::NONE},
    {"another path to it", "./sub/../a.bin", SameFileCase::NONE},
    {"hard link", "b.inc", SameFileCase::HARD_LINK},
    {"symbolic link", "b.inc", SameFileCase::SYMBOLIC_LINK},
};

// Byteloom already derives from testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would add a second Test base.
class ByteloomSameFile : public Byteloom, public testing::WithParamInterface<SameFileCase> {};

TEST_P(ByteloomSameFile, RefusedAndSourceUntouched) {
    const SameFileCase& c = GetParam();
    put("a.bin", SOURCE);
    // The path "./sub/../a.bin" resolves only if sub exists, so without this directory that row
    // would fail to open instead of reaching the source.
    fs::create_directory(dir / "sub");
    if (c.link == SameFileCase::HARD_LINK) fs::create_hard_link(dir / "a.bin", dir / c.dest);
    // A relative symbolic link target is looked up from the link's own directory, so "a.bin" is
    // enough. The hard link above needs the full path, because the test process works in another
    // directory.
    if (c.link == SameFileCase::SYMBOLIC_LINK) fs::create_symlink("a.bin", dir / c.dest);
    ProcessResult run = byteloom({"a.bin", c.dest});
    EXPECT_EQ(run.out, BANNER_TEXT + SAME_FILE_TEXT);
    EXPECT_EQ(run.exit_status, 1);
    // Opening the destination for writing before the identity check would have emptied the source
    // through its other name.
    EXPECT_EQ(read("a.bin"), as_text(SOURCE));
}

INSTANTIATE_TEST_SUITE_P(Names, ByteloomSameFile, testing::ValuesIn(SAME_FILE_CASES), CaseName());

}  // namespace
