// bin/byteloom on what the system hands it: streams read as they come in
// bounded memory, files of the kernel's own file systems, failed reads,
// closed standard descriptors, and one file behind two device numbers.
#include <sys/resource.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "tests/support/converter_binary.h"

namespace {

namespace fs = std::filesystem;
using test_support::ProcessResult;

const Bytes SOURCE = sample_bytes(1000);
const std::string TEXT = model_db_text(SOURCE);

std::string file_text(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// proc reports 0 bytes for its files and sysfs 4096, whatever they hold.
class ByteloomOnKernelFiles : public Byteloom, public testing::WithParamInterface<const char*> {};

TEST_P(ByteloomOnKernelFiles, ReadAsTheyCome) {
    const std::string path = GetParam();
    std::string text = file_text(path);
    ASSERT_FALSE(text.empty());
    ProcessResult run = byteloom({path, "b.inc"});
    EXPECT_EQ(run.out, BANNER_TEXT + stream_report(path) + COMPLETE_TEXT + count_report(text.size()));
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(read("b.inc"), model_db_text(Bytes(text.begin(), text.end())));
}

INSTANTIATE_TEST_SUITE_P(Files, ByteloomOnKernelFiles,
                         testing::Values("/proc/version", "/sys/devices/system/cpu/online"));

// Streams and failed reads, from a shell.
struct StreamCase {
    const char* name;
    const char* script;
    std::string out;
    std::string err;
    int status;
    const char* dest;        // a file that must then hold TEXT, if any
    const char* dest_after;  // or this ("" for absent), if not null
};

void PrintTo(const StreamCase& c, std::ostream* os) { print_case_name(c.name, os); }

const std::string PIPED = stream_report("-");

// Standard input's tenth read fails; from a regular file each of the nine
// before brings 64 KiB.
#define FAILING_TENTH_READ \
    "LD_PRELOAD=" FAULT_INJECTION_PATH " FAULT_READ=0:10 ASAN_OPTIONS=verify_asan_link_order=0 \"$0\""

const StreamCase STREAM_CASES[] = {
    {"process substitution", R"("$0" <(cat a.bin) b.inc | sed 's,/dev/fd/[0-9]*,FD,')",
     BANNER_TEXT + stream_report("FD") + COMPLETE_TEXT + count_report(1000), "", 0, "b.inc", nullptr},
    {"a socket", R"(python3 -c '
import os, socket, sys
a, b = socket.socketpair(); pid = os.fork()
if pid == 0:
    a.close(); b.sendall(open("a.bin", "rb").read()); sys.exit(0)
b.close(); os.dup2(a.fileno(), 7)
os.execv(sys.argv[1], [sys.argv[1], "/dev/fd/7", "b.inc"])' "$0")",
     BANNER_TEXT + stream_report("/dev/fd/7") + COMPLETE_TEXT + count_report(1000), "", 0, "b.inc",
     nullptr},
    {"a directory on standard input", R"("$0" - b.inc < .)",
     BANNER_TEXT + PIPED + READ_ERROR_TEXT + COMPLETE_TEXT + count_report(0),
     "byteloom: standard input: Is a directory\n", 1, nullptr, ""},
    {"a failed read, new destination", FAILING_TENTH_READ " - b.inc < zeros.bin",
     BANNER_TEXT + PIPED + READ_ERROR_TEXT + COMPLETE_TEXT + count_report(9 << 16),
     "byteloom: standard input: Input/output error\n", 1, nullptr, ""},
    {"a failed read, old destination", "echo old > b.inc; " FAILING_TENTH_READ " - b.inc < zeros.bin",
     BANNER_TEXT + PIPED + READ_ERROR_TEXT + COMPLETE_TEXT + count_report(9 << 16),
     "byteloom: standard input: Input/output error\n", 1, nullptr, "old\n"},
    {"a file cut while it is read", "LD_PRELOAD=" FAULT_INJECTION_PATH
     " FAULT_EOF=zeros.bin:2 ASAN_OPTIONS=verify_asan_link_order=0 \"$0\" zeros.bin b.inc",
     BANNER_TEXT + size_report("zeros.bin", 1 << 20) + READ_ERROR_TEXT + COMPLETE_TEXT,
     "byteloom: zeros.bin: Ended before its size was read\n", 1, nullptr, ""},
    {"a named pipe is refused at once", R"(mkfifo p; "$0" p b.inc)", BANNER_TEXT + NOT_FOUND_TEXT,
     "byteloom: p: Not a regular file\n", 1, nullptr, ""},
    {"a device is refused", R"("$0" /dev/zero b.inc)", BANNER_TEXT + NOT_FOUND_TEXT,
     "byteloom: /dev/zero: Not a regular file\n", 1, nullptr, ""},
};

class ByteloomOnStreams : public Byteloom, public testing::WithParamInterface<StreamCase> {};

TEST_P(ByteloomOnStreams, ReadAsTheyCome) {
    const StreamCase& c = GetParam();
    put("a.bin", SOURCE);
    put("zeros.bin", Bytes(1 << 20, 0));
    ProcessResult run = shell(c.script);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.exit_status, c.status);
    if (c.dest) {
        EXPECT_TRUE(read(c.dest) == TEXT) << c.dest << " differs from the model";
    }
    if (c.dest_after) {
        if (*c.dest_after == '\0') {
            EXPECT_FALSE(exists("b.inc"));
        } else {
            EXPECT_EQ(read("b.inc"), c.dest_after);
        }
    }
    EXPECT_TRUE(leftovers().empty());
}

INSTANTIATE_TEST_SUITE_P(Sources, ByteloomOnStreams, testing::ValuesIn(STREAM_CASES), CaseName());

// The count after "...complete." tells what came before a failure at the
// tenth read; on standard output the text so far has gone already.
TEST_F(Byteloom, FailedReadCountsWhatCameBefore) {
    put("zeros.bin", Bytes(1 << 20, 0));
    ProcessResult run = shell(FAILING_TENTH_READ " - - < zeros.bin");
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.out, model_db_text(Bytes(9 << 16, 0)));
    EXPECT_EQ(run.err, BANNER_TEXT + PIPED + "byteloom: standard input: Input/output error\n" +
                           READ_ERROR_TEXT + COMPLETE_TEXT + count_report(9 << 16));
}

// The text reaches standard output while the input is still open.
TEST_F(Byteloom, WritesBeforeTheInputEnds) {
    shell(R"(mkfifo in
"$0" - - < in > out.txt 2> /dev/null & run=$!
exec 3> in
head -c 1048576 /dev/zero >&3
for i in $(seq 200); do [ -s out.txt ] && break; sleep 0.05; done
stat -c %s out.txt > seen.txt
exec 3>&-
wait $run)");
    EXPECT_GT(std::stoul(read("seen.txt")), 0u) << "nothing written while the input was open";
    EXPECT_EQ(read("out.txt"), model_db_text(Bytes(1 << 20, 0)));
}

// A stream that stalls: the text of what came so far goes out while the
// input waits, as cat passes on what it has; all but the text of the block
// the read was filling (under 256 bytes) and the line end still to come.
// 100,000 bytes make a text smaller than one block of the writes behind.
TEST_F(Byteloom, StalledStreamPassesOnItsText) {
    const std::string text = model_db_text(Bytes(100000, 0));
    const size_t least = text.size() - 600;
    shell(R"sh(mkfifo in
"$0" - - < in > out.txt 2> /dev/null & run=$!
exec 3> in
head -c 100000 /dev/zero >&3
for i in $(seq 200); do [ "$(stat -c %s out.txt)" -ge )sh" + std::to_string(least) + R"sh( ] && break; sleep 0.05; done
stat -c %s out.txt > seen.txt
exec 3>&-
wait $run)sh");
    EXPECT_GE(std::stoul(read("seen.txt")), least) << "of " << text.size() << " while the input stalled";
    EXPECT_EQ(read("out.txt"), text);
}

// 1 GiB through a pipe, in memory that does not grow with it. The peak is
// that of the largest child waited for: byteloom (head and bash are small).
TEST_F(Byteloom, LargeStreamInBoundedMemory) {
    ProcessResult run =
        shell(R"(head -c 1073741824 /dev/zero | "$0" - /dev/null 2>&1 | tail -n 1)", 120);
    EXPECT_EQ(run.out, count_report(1ull << 30));
    struct rusage usage;
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 64 << 10) << "peak resident KiB";
}

// A descriptor of 0, 1 and 2 closed at start would be the next file's
// number: the console's messages would land in the text.
struct ClosedCase {
    const char* name;
    const char* closing;
};

void PrintTo(const ClosedCase& c, std::ostream* os) { print_case_name(c.name, os); }

const ClosedCase CLOSED_CASES[] = {
    {"standard input and output", "<&- >&-"},
    {"standard input and error", "<&- 2>&-"},
    {"all three", "<&- >&- 2>&-"},
};

class ByteloomWithClosedDescriptors : public Byteloom,
                                      public testing::WithParamInterface<ClosedCase> {};

TEST_P(ByteloomWithClosedDescriptors, TextAlone) {
    put("a.bin", SOURCE);
    ProcessResult run = shell(std::string(R"("$0" a.bin c.inc )") + GetParam().closing);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_TRUE(read("c.inc") == TEXT) << "c.inc differs from the model";
}

INSTANTIATE_TEST_SUITE_P(Descriptors, ByteloomWithClosedDescriptors,
                         testing::ValuesIn(CLOSED_CASES), CaseName());

// On an overlay, merged/f.bin and upper/f.bin are one file under two device
// numbers; either name as the destination of the other is refused.
class ByteloomOnAnOverlay : public Byteloom, public testing::WithParamInterface<const char*> {};

TEST_P(ByteloomOnAnOverlay, RefusesTheSourceByItsOtherName) {
    put("a.bin", sample_bytes(5000));
    ProcessResult run = shell_with_mounts(std::string(R"(mkdir lower upper work merged
cp a.bin upper/f.bin
mount -t overlay overlay -o lowerdir=lower,upperdir=upper,workdir=work merged || exit 77
"$0" )") + GetParam() + R"(
s=$?; cmp -s a.bin upper/f.bin && echo kept; exit $s)");
    if (mount_refused(run)) GTEST_SKIP() << "mounting refused: " << run.err;
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.out, BANNER_TEXT + SAME_FILE_TEXT + "kept\n");
}

INSTANTIATE_TEST_SUITE_P(Names, ByteloomOnAnOverlay,
                         testing::Values("merged/f.bin upper/f.bin", "upper/f.bin merged/f.bin"));

// Two fresh tmpfs mounts number their first files alike: the device tells
// them apart, and the copy is converted.
TEST_F(Byteloom, SameInodeOnTwoFileSystemsIsNotTheSource) {
    ProcessResult run = shell_with_mounts(R"sh(mkdir one two
mount -t tmpfs none one && mount -t tmpfs none two || exit 77
head -c 1000 /dev/urandom > one/a.bin; cp one/a.bin two/b.inc
[ "$(stat -c %i one/a.bin)" = "$(stat -c %i two/b.inc)" ] || { echo "inodes differ" >&2; exit 78; }
"$0" one/a.bin two/b.inc > /dev/null; echo $?)sh");
    if (mount_refused(run)) GTEST_SKIP() << "mounting refused: " << run.err;
    if (run.exit_status == 78) GTEST_SKIP() << "the two fresh mounts numbered their files apart";
    EXPECT_EQ(run.out, "0\n");
}

}  // namespace
