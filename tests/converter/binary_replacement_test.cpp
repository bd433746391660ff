// bin/byteloom replacing a regular destination: the name holds the whole
// new text or exactly what it held before, whatever fails or interrupts
// the run; what the old file was (its mode, owner, access list, a link to
// it) carries over; and no lock a wrapper holds is waited for.
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/converter_binary.h"

namespace {

namespace fs = std::filesystem;
using test_support::ProcessResult;

const Bytes SOURCE = sample_bytes(1000);
const std::string TEXT = model_db_text(SOURCE);

// Runs as root hand byteloom to nobody, for whom a directory's permissions
// count. The empty string when nobody can reach the test's directory, or
// the reason why not.
std::string nobody_cannot_reach(const fs::path& dir) {
    fs::permissions(dir, fs::perms::others_exec | fs::perms::others_read, fs::perm_options::add);
    ProcessResult probe = test_support::run_process(
        {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/test",
         "-x", dir.string()},
        dir.string(), 10);
    return probe.exit_status == 0 ? "" : "nobody cannot reach " + dir.string() + ": " + probe.err;
}

// A write that fails partway: the destination keeps what it held, or stays
// absent, and no new file is left beside it.
struct FailedWriteCase {
    const char* name;
    const char* script;  // byteloom on a.bin into DIR/out.inc; DIR is small/ or .
    bool mounts;
    const char* dir;
    const char* reason;
    bool dest_before;
};

void PrintTo(const FailedWriteCase& c, std::ostream* os) { print_case_name(c.name, os); }

const FailedWriteCase FAILED_WRITE_CASES[] = {
    {"full file system, new destination",
     R"(mount -t tmpfs -o size=1M none small || exit 77; "$0" a.bin small/out.inc)", true, "small",
     "byteloom: small/out.inc: No space left on device\n", false},
    {"full file system, old destination",
     R"(mount -t tmpfs -o size=1M none small || exit 77; echo old > small/out.inc
"$0" a.bin small/out.inc)",
     true, "small", "byteloom: small/out.inc: No space left on device\n", true},
    {"file-size limit, new destination", R"(ulimit -f 1000; "$0" a.bin out.inc)", false, ".",
     "byteloom: out.inc: File too large\n", false},
    {"file-size limit, old destination", R"(echo old > out.inc; ulimit -f 1000; "$0" a.bin out.inc)",
     false, ".", "byteloom: out.inc: File too large\n", true},
};

class ByteloomFailedWrite : public Byteloom, public testing::WithParamInterface<FailedWriteCase> {};

// 2 MB of source: its text passes both the 1 MiB file system and the
// limit of 1,000 KiB.
TEST_P(ByteloomFailedWrite, LeavesTheDestinationAsItWas) {
    const FailedWriteCase& c = GetParam();
    put("a.bin", sample_bytes(2000000));
    fs::create_directory(dir / "small");
    // A mounted file system goes with its namespace: what it holds is
    // looked at inside.
    std::string script = std::string(c.script) + "\ns=$?\n{ cat " + c.dir +
                         "/out.inc 2> /dev/null || echo '(absent)'; ls -A " + c.dir +
                         " | grep '^\\.byteloom-'; } > after.txt\nexit $s";
    ProcessResult run = c.mounts ? shell_with_mounts(script) : shell(script);
    if (mount_refused(run)) GTEST_SKIP() << "mounting refused: " << run.err;
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.out, BANNER_TEXT + size_report("a.bin", 2000000) + WRITE_ERROR_TEXT);
    EXPECT_EQ(run.err, c.reason);
    EXPECT_EQ(read("after.txt"), c.dest_before ? "old\n" : "(absent)\n")
        << "the destination and the new files beside it";
}

INSTANTIATE_TEST_SUITE_P(Limits, ByteloomFailedWrite, testing::ValuesIn(FAILED_WRITE_CASES),
                         CaseName());

// What the old destination was carries over to the new text.
struct KeptCase {
    const char* name;
    const char* setup;  // makes b.inc (or what it stands for), then byteloom runs on it
    const char* check;  // prints what must hold after the run
    const char* expected;
};

void PrintTo(const KeptCase& c, std::ostream* os) { print_case_name(c.name, os); }

const KeptCase KEPT_CASES[] = {
    {"permission bits 0640", "echo old > b.inc; chmod 0640 b.inc", "stat -c %a b.inc", "640\n"},
    {"permission bits 0604 against the mask", "umask 077; echo old > b.inc; chmod 0604 b.inc",
     "stat -c %a b.inc", "604\n"},
    {"a new file takes the mask", "umask 027", "stat -c %a b.inc", "640\n"},
    {"a symbolic link stays a link", "echo old > real.inc; ln -s real.inc b.inc",
     "readlink b.inc; cmp -s real.inc text.ref && echo replaced", "real.inc\nreplaced\n"},
    {"a link to a link into another directory",
     "mkdir sub; echo old > sub/real.inc; ln -s sub/real.inc mid.inc; ln -s mid.inc b.inc",
     "readlink b.inc mid.inc; cmp -s sub/real.inc text.ref && echo replaced",
     "mid.inc\nsub/real.inc\nreplaced\n"},
    {"a link to no file yet", "ln -s new.inc b.inc",
     "readlink b.inc; cmp -s new.inc text.ref && echo created", "new.inc\ncreated\n"},
    {"a link in a folder points from that folder",
     "mkdir sub; echo old > sub/real.inc; ln -s real.inc sub/link; ln -s sub/link b.inc",
     "cmp -s sub/real.inc text.ref && echo replaced; [ -e real.inc ] || echo none here",
     "replaced\nnone here\n"},
};

class ByteloomKeeps : public Byteloom, public testing::WithParamInterface<KeptCase> {};

TEST_P(ByteloomKeeps, WhatTheOldDestinationWas) {
    const KeptCase& c = GetParam();
    put("a.bin", SOURCE);
    put("text.ref", Bytes(TEXT.begin(), TEXT.end()));
    ProcessResult run = shell(std::string(c.setup) + "\n\"$0\" a.bin b.inc > /dev/null || exit\n" +
                              c.check);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.out, c.expected);
    EXPECT_TRUE(leftovers().empty());
}

INSTANTIATE_TEST_SUITE_P(Destinations, ByteloomKeeps, testing::ValuesIn(KEPT_CASES), CaseName());

// Only root can hand a file to another owner to begin with.
TEST_F(Byteloom, OwnerAndGroupCarriedOver) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give the old file another owner";
    put("a.bin", SOURCE);
    ProcessResult run = shell(R"(echo old > b.inc; chown 65534:65534 b.inc; chmod 4750 b.inc
"$0" a.bin b.inc > /dev/null && stat -c '%u:%g %a' b.inc)");
    EXPECT_EQ(run.out, "65534:65534 4750\n");
    EXPECT_EQ(read("b.inc"), TEXT);
}

// A directory that takes no new file: the file in it, writable, is written
// in place. Root passes every permission, so it runs as nobody.
TEST_F(Byteloom, WrittenInPlaceWhereTheDirectoryTakesNoNewFile) {
    put("a.bin", SOURCE);
    fs::create_directory(dir / "sub");
    put("sub/b.inc", {'o', 'l', 'd'});
    fs::permissions(dir / "sub/b.inc", fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
    fs::permissions(dir / "sub", fs::perms::owner_read | fs::perms::owner_exec |
                                     fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(dir, fs::perms::others_exec | fs::perms::others_read, fs::perm_options::add);
    fs::permissions(dir / "a.bin", fs::perms::others_read, fs::perm_options::add);
    std::string unreachable = geteuid() == 0 ? nobody_cannot_reach(dir) : "";
    if (!unreachable.empty()) GTEST_SKIP() << unreachable;
    std::string as_user = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    ProcessResult run = shell(as_user + R"("$0" a.bin sub/b.inc)");
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(read("sub/b.inc"), TEXT);
    EXPECT_TRUE(leftovers("sub").empty());
}

// In a sticky directory another user's file cannot be renamed over: it is
// written in place.
TEST_F(Byteloom, WrittenInPlaceOverAnotherUsersFileInAStickyDirectory) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to own a file another user then writes";
    std::string unreachable = nobody_cannot_reach(dir);
    if (!unreachable.empty()) GTEST_SKIP() << unreachable;
    put("a.bin", SOURCE);
    fs::permissions(dir, fs::perms::others_exec | fs::perms::others_read, fs::perm_options::add);
    fs::permissions(dir / "a.bin", fs::perms::others_read, fs::perm_options::add);
    ProcessResult run = shell(R"(mkdir shared; chmod 1777 shared; echo old > shared/b.inc
chmod 666 shared/b.inc
timeout 15 setpriv --reuid=65534 --regid=65534 --clear-groups "$0" a.bin shared/b.inc > /dev/null
s=$?; stat -c %U shared/b.inc; exit $s)");
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.out, "root\n");
    EXPECT_EQ(read("shared/b.inc"), TEXT);
    EXPECT_TRUE(leftovers("shared").empty());
}

// A destination this user may not write is refused, as it was when it
// was written in place, though its directory would let it be replaced.
TEST_F(Byteloom, ReadOnlyDestinationIsRefused) {
    put("a.bin", SOURCE);
    std::string as_user;
    if (geteuid() == 0) {
        std::string unreachable = nobody_cannot_reach(dir);
        if (!unreachable.empty()) GTEST_SKIP() << unreachable;
        fs::permissions(dir / "a.bin", fs::perms::others_read, fs::perm_options::add);
        as_user = "timeout 15 setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    ProcessResult run = shell(R"(mkdir shared; chmod 1777 shared
)" + as_user + R"(sh -c 'echo old > shared/b.inc; chmod 444 shared/b.inc'
)" + as_user + R"("$0" a.bin shared/b.inc)");
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.out, BANNER_TEXT + WRITE_ERROR_TEXT);
    EXPECT_EQ(run.err, "byteloom: shared/b.inc: Permission denied\n");
    EXPECT_EQ(read("shared/b.inc"), "old\n");
}

// The lock another run writing a file in place holds (an open file
// description lock over the whole file), taken by python on descriptor 9 of
// the script, which holds it until it closes its standard input.
#define HOLD_AS_ANOTHER_RUN(file)                                                           \
    "mkfifo hold; python3 -c 'import fcntl, os, struct, sys\n"                             \
    "fd = os.open(sys.argv[1], os.O_WRONLY)\n"                                              \
    "fcntl.fcntl(fd, fcntl.F_OFD_SETLK, struct.pack(\"hhqqi\", fcntl.F_WRLCK, 0, 0, 0, 0))\n" \
    "print(\"held\", flush=True); sys.stdin.read()' " file " < hold > held.txt & holder=$!\n" \
    "exec 9> hold\n"                                                                       \
    "for i in $(seq 200); do [ -s held.txt ] && break; sleep 0.05; done\n"

// In place, a run waits for another that holds the file, and says so once.
// If that one was interrupted and its file removed meanwhile, the name now
// holds another file: that one gets the text, not the file no name holds.
TEST_F(Byteloom, WaitedInPlaceAndWritesTheFileTheNameHolds) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run byteloom as a user its directory refuses";
    std::string unreachable = nobody_cannot_reach(dir);
    if (!unreachable.empty()) GTEST_SKIP() << unreachable;
    put("a.bin", SOURCE);
    fs::create_directory(dir / "sub");
    fs::permissions(dir, fs::perms::others_exec | fs::perms::others_read, fs::perm_options::add);
    fs::permissions(dir / "a.bin", fs::perms::others_read, fs::perm_options::add);
    ProcessResult run = shell(R"(echo old > sub/b.inc; chmod 666 sub/b.inc; chmod 755 sub
)" HOLD_AS_ANOTHER_RUN("sub/b.inc") R"(
timeout 15 setpriv --reuid=65534 --regid=65534 --clear-groups "$0" a.bin sub/b.inc > /dev/null 9>&- & run=$!
inode=$(stat -c %i sub/b.inc)
for i in $(seq 200); do grep -q -- "-> OFDLCK .*:$inode " /proc/locks && break; sleep 0.05; done
rm sub/b.inc; echo new > sub/b.inc; chmod 666 sub/b.inc
exec 9>&-; wait $holder
wait $run)", 20);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.err, "byteloom: sub/b.inc: Waiting for another run writing it to finish\n");
    EXPECT_EQ(read("sub/b.inc"), TEXT);
}

// Interrupted while writing in place: the cut text cannot stay, and there
// is no old text to go back to. The directory refuses the removal too, so
// the file is emptied.
TEST_F(Byteloom, InterruptedInPlaceLeavesNoCutText) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run byteloom as a user its directory refuses";
    std::string unreachable = nobody_cannot_reach(dir);
    if (!unreachable.empty()) GTEST_SKIP() << unreachable;
    fs::create_directory(dir / "sub");
    fs::permissions(dir, fs::perms::others_exec | fs::perms::others_read, fs::perm_options::add);
    // The input is held open, as run_held_open() holds it, for a run as nobody.
    shell(R"(set -m
: > sub/b.inc; chmod 666 sub/b.inc; chmod 755 sub; mkfifo in
timeout 15 setpriv --reuid=65534 --regid=65534 --clear-groups "$0" - sub/b.inc < in > /dev/null & run=$!
exec 3> in
head -c 1048576 /dev/zero >&3
for i in $(seq 400); do [ -s sub/b.inc ] && break; sleep 0.05; done
)"
          "kill -INT $run; wait $run; echo $? > status");
    EXPECT_EQ(read("status"), "130\n");
    EXPECT_EQ(read("sub/b.inc"), "");
}

// flock(1) holds the destination while byteloom writes it: with no lock
// of its own to wait for, the run finishes.
TEST_F(Byteloom, FinishesUnderAFlockWrapper) {
    put("a.bin", SOURCE);
    ProcessResult run = shell(R"(echo old > out.inc; flock out.inc "$0" a.bin out.inc)", 10);
    EXPECT_FALSE(run.timed_out) << "the run waits for the lock its wrapper holds";
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(read("out.inc"), TEXT);
}

// Ended from outside in the middle of its text: by its signal, as the shell
// expects, saying so, and with the destination as it was.
struct InterruptCase {
    const char* name;
    const char* signal;
    bool dest_existed;
    const char* status;
};

void PrintTo(const InterruptCase& c, std::ostream* os) { print_case_name(c.name, os); }

const InterruptCase INTERRUPT_CASES[] = {
    {"SIGINT, new destination", "INT", false, "130\n"},
    {"SIGINT, old destination", "INT", true, "130\n"},
    {"SIGTERM, new destination", "TERM", false, "143\n"},
    {"SIGTERM, old destination", "TERM", true, "143\n"},
    {"SIGHUP, new destination", "HUP", false, "129\n"},
    {"SIGHUP, old destination", "HUP", true, "129\n"},
    {"SIGQUIT, new destination", "QUIT", false, "131\n"},
    {"SIGQUIT, old destination", "QUIT", true, "131\n"},
    // Sent by timers, limits and other programs rather than a user.
    {"SIGUSR1, old destination", "USR1", true, "138\n"},
    {"SIGUSR2, new destination", "USR2", false, "140\n"},
    {"SIGALRM, old destination", "ALRM", true, "142\n"},
    {"SIGVTALRM, new destination", "VTALRM", false, "154\n"},
    {"SIGPROF, old destination", "PROF", true, "155\n"},
    {"SIGXCPU, new destination", "XCPU", false, "152\n"},
};

class ByteloomInterrupted : public Byteloom, public testing::WithParamInterface<InterruptCase> {};

TEST_P(ByteloomInterrupted, LeavesTheDestinationAsItWas) {
    const InterruptCase& c = GetParam();
    if (c.dest_existed) put("b.inc", {'o', 'l', 'd'});
    shell("set -m; ulimit -c 0\n" + run_held_open("- b.inc < in > console.txt 2> err.txt") +
          "kill -" + c.signal + " $run; wait $run; echo $? > status");
    EXPECT_EQ(read("status"), c.status);
    if (c.dest_existed) {
        EXPECT_EQ(read("b.inc"), "old");
    } else {
        EXPECT_FALSE(exists("b.inc"));
    }
    EXPECT_TRUE(leftovers().empty());
    EXPECT_EQ(read("console.txt"), BANNER_TEXT + stream_report("-") + INTERRUPTED_TEXT);
    EXPECT_EQ(read("err.txt"), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, ByteloomInterrupted, testing::ValuesIn(INTERRUPT_CASES),
                         CaseName());

// The name was given to another file while the run went on: an interrupt
// leaves that file, and the one moved away, alone.
TEST_F(Byteloom, InterruptLeavesAFileThatTookTheNameMeanwhile) {
    put("b.inc", {'o', 'l', 'd'});
    shell("set -m\n" + run_held_open("- b.inc < in > /dev/null") +
          "mv b.inc moved.inc; echo other > b.inc\n"
          "kill -INT $run; wait $run; echo $? > status");
    EXPECT_EQ(read("status"), "130\n");
    EXPECT_EQ(read("b.inc"), "other\n");
    EXPECT_EQ(read("moved.inc"), "old");
    EXPECT_TRUE(leftovers().empty());
}

// A signal the shell set to be ignored stays ignored: the run goes on to
// its whole text once its input ends.
struct IgnoredCase {
    const char* name;
    const char* ignore;
    const char* signal;
};

void PrintTo(const IgnoredCase& c, std::ostream* os) { print_case_name(c.name, os); }

const IgnoredCase IGNORED_CASES[] = {
    {"trap '' INT", "trap '' INT", "INT"},
    {"trap '' TERM", "trap '' TERM", "TERM"},
    {"nohup's SIGHUP", "trap '' HUP", "HUP"},
};

class ByteloomIgnoring : public Byteloom, public testing::WithParamInterface<IgnoredCase> {};

TEST_P(ByteloomIgnoring, RunsOnToItsEnd) {
    const IgnoredCase& c = GetParam();
    shell(std::string("set -m; ") + c.ignore + "\n" +
          run_held_open("- b.inc < in > console.txt") + "kill -" + c.signal +
          " $run; sleep 0.2; exec 3>&-; wait $run; echo $? > status");
    EXPECT_EQ(read("status"), "0\n");
    EXPECT_EQ(read("b.inc"), model_db_text(Bytes(1 << 20, 0)));
    EXPECT_EQ(read("console.txt"),
              BANNER_TEXT + stream_report("-") + COMPLETE_TEXT + count_report(1 << 20));
}

INSTANTIATE_TEST_SUITE_P(Signals, ByteloomIgnoring, testing::ValuesIn(IGNORED_CASES), CaseName());

// A block that the writing thread failed to write stops the run at the
// next block: the source is not read on to its end, which here never comes.
TEST_F(Byteloom, FailedWriteBehindStopsTheReading) {
    ProcessResult run = shell(R"(mkfifo in
(ulimit -f 100; exec "$0" - b.inc < in > console.txt 2> err.txt) & run=$!
exec 3> in
head -c 10485760 /dev/zero >&3 2> /dev/null
wait $run; echo $? > status)", 20);
    EXPECT_FALSE(run.timed_out) << "the run read on after its write failed";
    EXPECT_EQ(read("status"), "1\n");
    EXPECT_EQ(read("console.txt"), BANNER_TEXT + stream_report("-") + WRITE_ERROR_TEXT);
    EXPECT_EQ(read("err.txt"), "byteloom: b.inc: File too large\n");
    EXPECT_FALSE(exists("b.inc"));
}

// Without the thread that writes behind, the blocks are written in turn.
struct NoThreadCase {
    const char* name;
    const char* limit;
    int status;
};

void PrintTo(const NoThreadCase& c, std::ostream* os) { print_case_name(c.name, os); }

const NoThreadCase NO_THREAD_CASES[] = {
    {"whole text", "", 0},
    {"a write that fails", "ulimit -f 100; ", 1},
};

class ByteloomWithoutThreads : public Byteloom, public testing::WithParamInterface<NoThreadCase> {};

TEST_P(ByteloomWithoutThreads, WritesInTurn) {
    const NoThreadCase& c = GetParam();
    const Bytes source = sample_bytes(1 << 20, 3);
    put("a.bin", source);
    ProcessResult run = shell(std::string(c.limit) +
                              "LD_PRELOAD=" FAULT_INJECTION_PATH " FAULT_THREAD_START=1 "
                              "ASAN_OPTIONS=verify_asan_link_order=0 \"$0\" a.bin b.inc");
    EXPECT_EQ(run.exit_status, c.status) << run.err;
    if (c.status == 0) {
        EXPECT_TRUE(read("b.inc") == model_db_text(source)) << "text differs from the model";
    } else {
        EXPECT_EQ(run.out, BANNER_TEXT + size_report("a.bin", 1 << 20) + WRITE_ERROR_TEXT);
        EXPECT_FALSE(exists("b.inc"));
    }
}

INSTANTIATE_TEST_SUITE_P(Writes, ByteloomWithoutThreads, testing::ValuesIn(NO_THREAD_CASES),
                         CaseName());

// The paths that write in place, under flock(1) on the destination: a
// wrapper's lock is not this program's, and the run finishes.
struct WrappedCase {
    const char* name;
    const char* setup;
    const char* run;  // "$0" AS_USER ... stands for byteloom run as nobody (root runs)
    const char* dest;
    bool needs_another_user;
};

void PrintTo(const WrappedCase& c, std::ostream* os) { print_case_name(c.name, os); }

const WrappedCase WRAPPED_CASES[] = {
    {"a sticky folder and another user's file",
     "mkdir shared; chmod 1777 shared; echo old > shared/b.inc; chmod 666 shared/b.inc",
     "flock shared/b.inc AS_USER \"$0\" a.bin shared/b.inc", "shared/b.inc", true},
    {"a folder that takes no new file", "mkdir sub; echo old > sub/b.inc; chmod 666 sub/b.inc; chmod 755 sub",
     "flock sub/b.inc AS_USER \"$0\" a.bin sub/b.inc", "sub/b.inc", true},
    {"standard output", "echo old > f", "flock f sh -c '\"$0\" a.bin - > f' \"$0\"", "f", false},
};

class ByteloomWrapped : public Byteloom, public testing::WithParamInterface<WrappedCase> {};

TEST_P(ByteloomWrapped, FinishesUnderFlock) {
    const WrappedCase& c = GetParam();
    put("a.bin", SOURCE);
    std::string as_user;
    if (c.needs_another_user) {
        if (geteuid() != 0) GTEST_SKIP() << "needs root to run byteloom as a user the folder refuses";
        std::string unreachable = nobody_cannot_reach(dir);
        if (!unreachable.empty()) GTEST_SKIP() << unreachable;
        fs::permissions(dir, fs::perms::others_exec | fs::perms::others_read, fs::perm_options::add);
        fs::permissions(dir / "a.bin", fs::perms::others_read, fs::perm_options::add);
        as_user = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    }
    std::string command = c.run;
    size_t at = command.find("AS_USER");
    if (at != std::string::npos) command.replace(at, 7, as_user);
    ProcessResult run = shell(std::string(c.setup) + "\ntimeout 10 " + command + " > /dev/null", 20);
    EXPECT_EQ(run.exit_status, 0) << "124 is a run that waited for the wrapper's lock; " << run.err;
    EXPECT_EQ(read(c.dest), TEXT);
}

INSTANTIATE_TEST_SUITE_P(Paths, ByteloomWrapped, testing::ValuesIn(WRAPPED_CASES), CaseName());

// In place, a source that fails or ends early, or a close that fails,
// leaves the file empty, never a cut text with a new date that make would
// take for up to date.
struct InPlaceReadCase {
    const char* name;
    const char* fault;
    std::string console_after_report;
    const char* reason;
};

void PrintTo(const InPlaceReadCase& c, std::ostream* os) { print_case_name(c.name, os); }

const InPlaceReadCase IN_PLACE_READ_CASES[] = {
    {"a failed read", "FAULT_READ=a.bin:2", READ_ERROR_TEXT + COMPLETE_TEXT,
     "byteloom: a.bin: Input/output error\n"},
    {"a source cut while it is read", "FAULT_EOF=a.bin:2", READ_ERROR_TEXT + COMPLETE_TEXT,
     "byteloom: a.bin: Ended before its size was read\n"},
    {"a failed close", "FAULT_CLOSE=1", WRITE_ERROR_TEXT, "byteloom: sub/b.inc: Input/output error\n"},
};

class ByteloomInPlaceReading : public Byteloom,
                               public testing::WithParamInterface<InPlaceReadCase> {};

TEST_P(ByteloomInPlaceReading, LeavesNoCutText) {
    const InPlaceReadCase& c = GetParam();
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run byteloom as a user the folder refuses";
    std::string unreachable = nobody_cannot_reach(dir);
    if (!unreachable.empty()) GTEST_SKIP() << unreachable;
    put("a.bin", sample_bytes(1 << 20, 6));
    fs::permissions(dir, fs::perms::others_exec | fs::perms::others_read, fs::perm_options::add);
    fs::permissions(dir / "a.bin", fs::perms::others_read, fs::perm_options::add);
    ProcessResult run = shell(std::string(R"(mkdir sub; echo old > sub/b.inc; chmod 666 sub/b.inc; chmod 755 sub
timeout 15 setpriv --reuid=65534 --regid=65534 --clear-groups env LD_PRELOAD=)") +
                              FAULT_INJECTION_PATH + " ASAN_OPTIONS=verify_asan_link_order=0 " +
                              c.fault + R"( "$0" a.bin sub/b.inc)");
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.out, BANNER_TEXT + size_report("a.bin", 1 << 20) + c.console_after_report);
    EXPECT_EQ(run.err, c.reason);
    EXPECT_EQ(read("sub/b.inc"), "") << "a cut text stayed";
}

INSTANTIATE_TEST_SUITE_P(Sources, ByteloomInPlaceReading, testing::ValuesIn(IN_PLACE_READ_CASES),
                         CaseName());

// SIGINT while the new text takes its name (the rename slowed by strace):
// once it has the name the run is done, and says so with status 0.
TEST_F(Byteloom, SignalAtTheCommitEndsTheRunComplete) {
    put("a.bin", SOURCE);
    put("b.inc", {'o', 'l', 'd'});
    ProcessResult run = shell(R"(set -m; command -v strace > /dev/null || exit 77
# LeakSanitizer cannot work under a tracer.
ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o /dev/null -e inject=rename,renameat,renameat2:delay_enter=2000000 \
  "$0" a.bin b.inc > console.txt 2> err.txt & tracer=$!
for i in $(seq 200); do
  run=$(pgrep -P $tracer)
  [ -n "$run" ] && grep -qE '^(82|264|316) ' /proc/$run/syscall 2> /dev/null && break
  sleep 0.05
done
[ -n "$run" ] || exit 78
kill -INT $run; wait $tracer)", 20);
    if (run.exit_status == 77) GTEST_SKIP() << "strace is not installed (tools/install-test-packages.sh)";
    if (run.exit_status == 78) GTEST_SKIP() << "strace cannot slow the rename here";
    EXPECT_EQ(run.exit_status, 0) << read("err.txt");
    EXPECT_EQ(read("console.txt"), whole_run_console("a.bin", 1000));
    EXPECT_EQ(read("b.inc"), TEXT);
}

// A file mounted over the destination's name (a container's `-v
// ./x.inc:/w/x.inc`) cannot be renamed over: it is written in place.
TEST_F(Byteloom, BindMountedDestinationIsWrittenInPlace) {
    put("a.bin", SOURCE);
    put("text.ref", Bytes(TEXT.begin(), TEXT.end()));
    ProcessResult run = shell_with_mounts(R"(echo old > real.inc; : > x.inc
mount --bind real.inc x.inc || exit 77
"$0" a.bin x.inc > /dev/null 2> err.txt; s=$?
cmp -s real.inc text.ref && echo written; exit $s)");
    if (mount_refused(run)) GTEST_SKIP() << "mounting refused: " << run.err;
    EXPECT_EQ(run.exit_status, 0) << read("err.txt");
    EXPECT_EQ(run.out, "written\n");
    EXPECT_TRUE(leftovers().empty());
}

// Access lists: the old file's carries over whole (the owning group gets
// no more than it had), and a new file takes the folder's default list as
// a file the shell makes does.
struct AccessListCase {
    const char* name;
    const char* script;  // prints "same" when the lists match
};

void PrintTo(const AccessListCase& c, std::ostream* os) { print_case_name(c.name, os); }

const AccessListCase ACCESS_LIST_CASES[] = {
    {"a named user's access carries over",
     R"(echo old > b.inc; chmod 0640 b.inc; setfacl -m u:65534:rw b.inc || exit 77
getfacl -c b.inc > before.txt; "$0" a.bin b.inc > /dev/null
getfacl -c b.inc | diff before.txt - && echo same)"},
    {"where no list can be set, the owning group gets no more than it had",
     R"(echo old > b.inc; chmod 0640 b.inc; setfacl -m u:65534:rw b.inc || exit 77
LD_PRELOAD=)" FAULT_INJECTION_PATH R"sh( FAULT_ACCESS_LIST=1 ASAN_OPTIONS=verify_asan_link_order=0 \
  "$0" a.bin b.inc > /dev/null
[ "$(stat -c %a b.inc)" = 640 ] && echo same)sh"},
    {"an old file without a list gets none from the folder's default",
     R"(mkdir d; echo old > d/b.inc; chmod 0640 d/b.inc; setfacl -d -m u:65534:rw d || exit 77
getfacl -c d/b.inc > before.txt; "$0" a.bin d/b.inc > /dev/null
getfacl -c d/b.inc | diff before.txt - && echo same)"},
    {"a new file takes the folder's default list",
     R"(mkdir d; setfacl -d -m u:65534:rw d || exit 77; : > d/made-by-the-shell
"$0" a.bin d/b.inc > /dev/null
getfacl -c d/b.inc | diff <(getfacl -c d/made-by-the-shell) - && echo same)"},
};

class ByteloomAccessLists : public Byteloom, public testing::WithParamInterface<AccessListCase> {};

TEST_P(ByteloomAccessLists, AsTheyWere) {
    put("a.bin", SOURCE);
    ProcessResult run = shell(std::string("command -v setfacl > /dev/null || exit 78\n") + GetParam().script);
    if (run.exit_status == 78) GTEST_SKIP() << "setfacl is not installed (tools/install-test-packages.sh)";
    if (run.exit_status == 77) GTEST_SKIP() << "this file system takes no access list: " << run.err;
    EXPECT_EQ(run.out, "same\n");
}

INSTANTIATE_TEST_SUITE_P(Lists, ByteloomAccessLists, testing::ValuesIn(ACCESS_LIST_CASES), CaseName());

// A destination whose folder's path leaves no room for a temporary's name
// within PATH_MAX, as the shell and cp write it.
TEST_F(Byteloom, DestinationPathNearPathMax) {
    put("a.bin", SOURCE);
    put("text.ref", Bytes(TEXT.begin(), TEXT.end()));
    ProcessResult run = shell(R"(long=deep
for i in $(seq 20); do long=$long/$(printf 'c%.0s' $(seq 203)); done
mkdir -p "$long"; echo ${#long} > length.txt
"$0" a.bin "$long/b.inc" > /dev/null; s=$?
(cd "$long" && cmp -s b.inc "$OLDPWD/text.ref") && echo written
rm -rf deep; exit $s)");
    EXPECT_EQ(read("length.txt"), "4084\n");
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.out, "written\n");
}

// The system fails the last steps of the replacement: the old text stays
// and no new file is left beside it.
struct LastStepCase {
    const char* name;
    const char* fault;
};

void PrintTo(const LastStepCase& c, std::ostream* os) { print_case_name(c.name, os); }

const LastStepCase LAST_STEP_CASES[] = {
    {"the close of the new file", "FAULT_CLOSE=1"},
    {"the rename over the old file", "FAULT_RENAME=1"},
};

class ByteloomLastStepFails : public Byteloom, public testing::WithParamInterface<LastStepCase> {};

TEST_P(ByteloomLastStepFails, KeepsTheOldText) {
    put("a.bin", SOURCE);
    put("b.inc", {'o', 'l', 'd'});
    ProcessResult run = shell(std::string("LD_PRELOAD=" FAULT_INJECTION_PATH
                                          " ASAN_OPTIONS=verify_asan_link_order=0 ") +
                              GetParam().fault + " \"$0\" a.bin b.inc");
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.out, BANNER_TEXT + size_report("a.bin", 1000) + WRITE_ERROR_TEXT);
    EXPECT_EQ(run.err, "byteloom: b.inc: Input/output error\n");
    EXPECT_EQ(read("b.inc"), "old");
    EXPECT_TRUE(leftovers().empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, ByteloomLastStepFails, testing::ValuesIn(LAST_STEP_CASES), CaseName());

// A loop of links reaches no file: refused, and the link stays.
TEST_F(Byteloom, LoopOfLinksIsRefused) {
    put("a.bin", SOURCE);
    ProcessResult run = shell(R"(ln -s loop.inc loop.inc; "$0" a.bin loop.inc; s=$?; readlink loop.inc; exit $s)");
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.out, BANNER_TEXT + WRITE_ERROR_TEXT + "loop.inc\n");
    EXPECT_EQ(run.err, "byteloom: loop.inc: Too many levels of symbolic links\n");
}

}  // namespace
