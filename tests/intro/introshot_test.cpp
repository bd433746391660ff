// introshot's command line: the reason given for each bad argument, the
// frames it cannot write because the program left before them, and its
// limits, frame 1 to frame 99,999.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace {

// Runs introshot as a child process and checks its exit status, both output streams and the files
// it leaves. The fixture gives a test its own directory, which is also the child's working
// directory, so a relative --out lands inside it and goes away with it. Bad arguments go through
// one table-driven test that expects exit status 2 and an untouched output directory, while a
// frame that cannot be written gives exit status 1. The string here is searched for byte for byte
// in standard error, so a new option must be added to it too.
constexpr char USAGE_LINE[] = "usage: introshot [--once] [--key-at F] [--invitation FILE] --out DIR FRAME...\n";

// A fresh directory of the test's own; "out" is the name given to --out.
class Introshot : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X's, so the pattern must be a writable
        // array, and directory_ is copied from it only after the call.
        char pattern[] = "/tmp/introshot-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory_ = pattern;
        ASSERT_EQ(mkdir((directory_ + "/out").c_str(), 0700), 0);
    }
    void TearDown() override { test_support::output_of({"rm", "-rf", directory_}); }

    // The program's path goes in front as argv[0], so a test lists the arguments alone.
    test_support::ProcessResult run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), INTROSHOT_PATH);
        return test_support::run_process(arguments, directory_);
    }
    // True only when both files of the frame exist. The number is padded to five digits, so frame
    // 3 is looked for as frame-00003.raw and frame-00003.png.
    bool written(int frame) {
        char name[32];
        std::snprintf(name, sizeof name, "/out/frame-%05d", frame);
        return access((directory_ + name + ".raw").c_str(), F_OK) == 0 &&
               access((directory_ + name + ".png").c_str(), F_OK) == 0;
    }
    // Not one element per file: a listing that is not empty comes back whole as a single string.
    // That is enough to compare with an empty vector, and a failure then prints the names. -A also
    // shows dot files, such as a temporary file left behind.
    std::vector<std::string> files_written() {
        std::string listing = test_support::output_of({"ls", "-A", directory_ + "/out"});
        return listing.empty() ? std::vector<std::string>{} : std::vector<std::string>{listing};
    }

    std::string directory_;
};

struct BadArguments {
    const char* name;
    std::vector<std::string> arguments;
    const char* reason;
};

// GoogleTest finds this by its name and argument type, and prints the case's name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const BadArguments& c, std::ostream* out) { *out << c.name; }

class IntroshotRefuses : public Introshot, public ::testing::WithParamInterface<BadArguments> {};

TEST_P(IntroshotRefuses, GivingTheReasonAndTheUsageWithExitStatusTwo) {
    const BadArguments& c = GetParam();
    test_support::ProcessResult r = run(c.arguments);
    EXPECT_EQ(r.exit_status, 2);
    // The first line with its newline. Were there no newline, npos + 1 would wrap to 0 and the
    // empty substring would fail the comparison rather than throw.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), std::string("introshot: ") + c.reason + "\n");
    EXPECT_NE(r.err.find(USAGE_LINE), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("from 1 to 99999"), std::string::npos) << "limits not in the usage";
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(files_written(), std::vector<std::string>{});
}

// The limits are tried just outside, at 0 and 100000; frame 99999 itself is accepted in
// WritesTheLastFrameItAllows. A word that starts with a dash is not taken as the directory of
// --out, and a frame must be digits alone, so "+5" and "12a" are refused though strtol would read
// a number from both.
INSTANTIATE_TEST_SUITE_P(
    Arguments, IntroshotRefuses,
    ::testing::Values(
        BadArguments{"Nothing", {}, "no output directory: give --out DIR"},
        BadArguments{"NoOutputDirectory", {"1"}, "no output directory: give --out DIR"},
        BadArguments{"OutWithoutItsDirectory", {"1", "--out"}, "--out needs a directory"},
        BadArguments{"OutFollowedByAnOption", {"--out", "--once", "1"}, "--out needs a directory"},
        BadArguments{"OutGivenTwice", {"--out", "out", "--out", "out", "1"},
                     "--out is given twice"},
        BadArguments{"NoFrame", {"--out", "out"}, "no frame to capture: give at least one FRAME"},
        BadArguments{"FrameNotANumber", {"--out", "out", "x1"}, "frame \"x1\" is not a number"},
        BadArguments{"FrameWithATail", {"--out", "out", "12a"}, "frame \"12a\" is not a number"},
        BadArguments{"FrameWithASign", {"--out", "out", "+5"}, "frame \"+5\" is not a number"},
        BadArguments{"FrameZero", {"--out", "out", "0"},
                     "frame 0 is out of range: frames run from 1 to 99999"},
        BadArguments{"FramePastTheLast", {"--out", "out", "100000"},
                     "frame 100000 is out of range: frames run from 1 to 99999"},
        BadArguments{"KeyAtWithoutItsFrame", {"--out", "out", "1", "--key-at"},
                     "--key-at needs a frame number"},
        BadArguments{"KeyAtZero", {"--key-at", "0", "--out", "out", "1"},
                     "--key-at frame 0 is out of range: frames run from 1 to 99999"},
        BadArguments{"KeyAtGivenTwice", {"--key-at", "2", "--key-at", "3", "--out", "out", "1"},
                     "--key-at is given twice"},
        BadArguments{"InvitationWithoutItsFile", {"--out", "out", "1", "--invitation"},
                     "--invitation needs a file"},
        BadArguments{"UnknownOption", {"--out", "out", "--twice", "1"},
                     "unknown option --twice"}),
    [](const ::testing::TestParamInfo<BadArguments>& info) {
        // The name becomes part of the test's name, so it must be unique in the table and free of
        // spaces and punctuation.
        return std::string(info.param.name);
    });

TEST_F(Introshot, WritesTheLastFrameItAllows) {
    test_support::ProcessResult r = run({"--out", "out", "99999"});
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.out, "stopped after frame 99999\n");
    EXPECT_TRUE(written(99999));
}

// scronce with a key from frame 5 leaves in frame 5: frames 7 and 9 never come.
TEST_F(Introshot, ReportsFramesAfterTheProgramLeftAndFails) {
    // The frames are given out of order on purpose: the report lists the missing ones in ascending
    // order, 7 before 9. Frame 5, in which the program leaves, is still written.
    test_support::ProcessResult r = run({"--once", "--key-at", "5", "--out", "out", "9", "3", "7", "5"});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.out, "left in frame 5: video mode 03h, return code 0, key waiting: yes\n");
    EXPECT_EQ(r.err, "introshot: not written, as the program left in frame 5: frames 7, 9\n");
    EXPECT_TRUE(written(3));
    EXPECT_TRUE(written(5));
    EXPECT_FALSE(written(7));
    EXPECT_FALSE(written(9));
}

TEST_F(Introshot, FramesUpToTheOneTheProgramLeftInAreAllWritten) {
    // 10665 is the frame in which a single pass ends, so this asks for the very last screen there
    // is. It must count as written, with no complaint and exit status 0.
    test_support::ProcessResult r = run({"--once", "--out", "out", "10665"});
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(written(10665));
}

}  // namespace

namespace {

TEST_F(Introshot, HelpAndVersion) {
    test_support::ProcessResult help = run({"--help"});
    EXPECT_EQ(help.exit_status, 0);
    // rfind with position 0 can match only at the start, so this tests that the help begins with
    // the usage.
    EXPECT_EQ(help.out.rfind("usage: introshot", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("introshot(1)"), std::string::npos) << help.out;
    test_support::ProcessResult version = run({"--version"});
    EXPECT_EQ(version.exit_status, 0);
    EXPECT_EQ(version.out, "introshot " PACKAGE_VERSION "\n");
}

// As invitation make does: the folder is made, its parent must exist.
TEST_F(Introshot, OutFolderIsMade) {
    test_support::ProcessResult made = run({"--out", "new", "3"});
    EXPECT_EQ(made.exit_status, 0) << made.err;
    EXPECT_EQ(access((directory_ + "/new/frame-00003.png").c_str(), F_OK), 0);
    test_support::ProcessResult refused = run({"--out", "missing/new", "3"});
    // Exit status 1, not 2: the arguments are well formed and it is the file system that refuses.
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_EQ(refused.err, "introshot: cannot create directory 'missing/new': No such file or directory\n");
}

// On a full file system a frame is not written, and the old file of its
// name stays as it was, with nothing left beside it.
TEST_F(Introshot, FullFileSystemKeepsTheOldFrame) {
    // A raw frame is 320 x 200 = 64,000 bytes and cannot fit in 48 KiB (49,152 bytes), so the
    // write runs out of space part way. The private mount namespace keeps the tmpfs from the rest
    // of the system and drops it when the shell ends. The program's path is the first word after
    // the script, which bash hands over as $0. The status is kept in s because ls and cat would
    // overwrite $?.
    test_support::ProcessResult r = test_support::run_process(
        {"/usr/bin/unshare", "-m", "--propagation", "private", "/bin/bash", "-c",
         R"(mkdir small; mount -t tmpfs -o size=48k none small || exit 77
echo old > small/frame-00003.raw
"$0" --out small 3; s=$?; ls -A small; cat small/frame-00003.raw; exit $s)",
         INTROSHOT_PATH},
        directory_);
    // Mounting needs privileges a test run may lack. 77 is the script's own mark for a refused
    // mount, and a message starting with "unshare:" means that the script never began.
    if (r.exit_status == 77 || r.err.rfind("unshare:", 0) == 0) GTEST_SKIP() << "mounting refused: " << r.err;
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.err, "introshot: cannot write 'small/frame-00003.raw': No space left on device\n");
    EXPECT_EQ(r.out, "frame-00003.raw\nold\n");
}

TEST_F(Introshot, FailedWriteSaysWhy) {
    // A directory in the frame's place makes the write fail for root as well, which taking away
    // write permission would not.
    ASSERT_EQ(mkdir((directory_ + "/out/frame-00003.raw").c_str(), 0700), 0);
    test_support::ProcessResult r = run({"--out", "out", "3"});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.err, "introshot: cannot write 'out/frame-00003.raw': Is a directory\n");
}

}  // namespace
