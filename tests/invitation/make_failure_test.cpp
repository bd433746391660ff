// `invitation make` when the world gets in the way: a file that cannot be
// replaced, a full disk, a signal in the middle, a FAT stick, another run
// into the same folder, built programs that are not what the build made.
// Each time the folder holds the whole new set or exactly what it held.
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>

#include "organiser/invitation/set_aside_name.h"
#include "tests/invitation/make_fixture.h"

namespace {

using namespace make_tests;
using test_support::ProcessResult;
using test_support::run_process;

const char* const PROGRAMS[] = {"SCRLOOP.COM", "SCRONCE.COM"};
// The runs under strace set ASAN_OPTIONS: the leak checker of a sanitizer
// build cannot work under ptrace.

// The names in `dir` that an interrupted or failed run could leave.
std::set<std::string> hidden_names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string()[0] == '.') names.insert(entry.path().filename());
    return names;
}

class MakeFails : public MakeTest {
protected:
    // DIR holding the set made from the stock invitation.
    void old_set() {
        ASSERT_EQ(make(STOCK_INVITATION, out()).exit_status, 0);
        put(out() / "notes.txt", "kept");
    }
    fs::path out() const { return dir / "out"; }
    std::string as_it_was() const { return "'" + out().string() + "' is as it was\n"; }
};

// The last file to go in cannot be replaced: the ones swapped in before it
// go back.
TEST_F(MakeFails, ImmutableFileLeavesTheOldSet) {
    old_set();
    std::string last = BUILT_WEB_PAGES ? "scronce.html" : "SCRONCE.COM";
    if (!shell_succeeds("chattr +i '" + (out() / last).string() + "'"))
        GTEST_SKIP() << "chattr +i needs root and a file system with the immutable flag";
    auto before = contents(out());
    ProcessResult run = make(PARTY_INVITATION, out());
    shell_succeeds("chattr -i '" + (out() / last).string() + "'");
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_NE(run.err.find("invitation: cannot replace '" + (out() / last).string() +
                           "': Operation not permitted; " + as_it_was()),
              std::string::npos)
        << run.err;
    EXPECT_EQ(contents(out()), before);
}

// The same without an exchange of names: the old files linked to a
// second name and replaced, or without links either (as on FAT) moved
// aside; each time they go back.
TEST_F(MakeFails, FailedRenameWithoutExchangePutsTheOldSetBack) {
    old_set();
    auto before = contents(out());
    for (const std::vector<std::string>& injections :
         {std::vector<std::string>{"inject=renameat2:error=EINVAL", "inject=rename:error=EIO:when=5"},
          std::vector<std::string>{"inject=renameat2:error=EINVAL", "inject=link:error=EPERM",
                                   "inject=rename:error=EIO:when=5"}}) {
        std::vector<std::string> command = {"strace", "-E", "ASAN_OPTIONS=detect_leaks=0", "-f", "-qq", "-o", "/dev/null"};
        for (const std::string& inject : injections) command.insert(command.end(), {"-e", inject});
        command.insert(command.end(), {INVITATION_PATH, "make", PARTY_INVITATION, out().string()});
        ProcessResult run = run_process(command, dir.string(), 60);
        if (run.exit_status == 127 || run.err.find("strace:") != std::string::npos)
            GTEST_SKIP() << "strace cannot trace here: " << run.err;
        EXPECT_EQ(run.exit_status, 1) << injections.size();
        EXPECT_NE(run.err.find("Input/output error; " + as_it_was()), std::string::npos) << run.err;
        EXPECT_EQ(contents(out()), before) << injections.size();
    }
}

// The old files cannot all be put back either: the message says which,
// and where their old copies are; the next make keeps those copies. Each
// way of swapping: old files moved aside (no links and no exchange of
// names, as on FAT), linked and replaced (no exchange), exchanged.
class MakePutBackFails : public MakeFails, public testing::WithParamInterface<std::vector<std::string>> {};


TEST_P(MakePutBackFails, NamesTheOldCopiesWhichTheNextMakeKeeps) {
    old_set();
    std::string old_loop = file_text(out() / "SCRLOOP.COM"), old_once = file_text(out() / "SCRONCE.COM");
    std::vector<std::string> command = {"strace", "-E", "ASAN_OPTIONS=detect_leaks=0", "-f", "-qq", "-o", "/dev/null"};
    for (const std::string& inject : GetParam()) command.insert(command.end(), {"-e", inject});
    command.insert(command.end(), {INVITATION_PATH, "make", PARTY_INVITATION, out().string()});
    ProcessResult run = run_process(command, dir.string(), 60);
    if (run.exit_status == 127 || run.err.find("strace:") != std::string::npos)
        GTEST_SKIP() << "strace cannot trace here: " << run.err;
    EXPECT_EQ(run.exit_status, 1);
    std::string third = BUILT_WEB_PAGES ? "scrloop.html" : "preview.png";
    std::string o = out().string();
    std::smatch kept;
    std::string said = run.err.substr(std::min(run.err.size(), run.err.find("invitation: cannot replace")));
    ASSERT_TRUE(std::regex_match(
        said, kept,
        std::regex("invitation: cannot replace '" + o + "/" + third + "': Input/output error; '" + o +
                   "' is not as it was: it holds the new SCRLOOP.COM \\(cannot put back the old '" + o +
                   "/SCRLOOP.COM': Input/output error; the old one is '(" + o +
                   "/IV[A-Z0-9]{6}\\.SLC)'\\), the new SCRONCE.COM \\(cannot put back the old '" + o +
                   "/SCRONCE.COM': Input/output error; the old one is '(" + o + "/IV[A-Z0-9]{6}\\.SOC)'\\)\n")))
        << run.err;
    EXPECT_EQ(file_text(kept[1].str()), old_loop);
    EXPECT_EQ(file_text(kept[2].str()), old_once);

    ProcessResult next = make(PARTY_INVITATION, out());
    EXPECT_EQ(next.exit_status, 0) << next.err;
    EXPECT_EQ(file_text(kept[1].str()), old_loop);
    EXPECT_EQ(file_text(kept[2].str()), old_once);
    for (const std::string& copy : {kept[1].str(), kept[2].str()})
        EXPECT_NE(next.err.find("invitation: kept '" + copy + "'"), std::string::npos) << next.err;

    // Where its name is free, a later make puts the old copy back before
    // it replaces the set: a make that fails then leaves it there.
    fs::remove(out() / "SCRONCE.COM");
    fs::remove(out() / "preview.png");
    fs::create_directory(out() / "preview.png");
    ProcessResult failing = make(PARTY_INVITATION, out());
    EXPECT_EQ(failing.exit_status, 1);
    EXPECT_EQ(file_text(out() / "SCRONCE.COM"), old_once);
    EXPECT_FALSE(fs::exists(kept[2].str()));
    EXPECT_EQ(file_text(kept[1].str()), old_loop);
}

using Injections = std::vector<std::string>;
const Injections MOVED_ASIDE = {"inject=renameat2:error=EINVAL", "inject=link:error=EPERM",
                                "inject=rename:error=EIO:when=5+"};
const Injections LINKED = {"inject=renameat2:error=EINVAL", "inject=rename:error=EIO:when=3+"};
const Injections EXCHANGED = {"inject=renameat2:error=EIO:when=3+"};

std::string way_of_swapping(const testing::TestParamInfo<Injections>& info) {
    return info.param == MOVED_ASIDE ? "MovedAside" : info.param == LINKED ? "Linked" : "Exchanged";
}

INSTANTIATE_TEST_SUITE_P(Swaps, MakePutBackFails, testing::Values(MOVED_ASIDE, LINKED, EXCHANGED),
                         way_of_swapping);

// Small tmpfs mounts: the preview or a page does not fit (the set is
// about 65 KiB with the pages, 42 KiB without).
TEST_F(MakeFails, FullDiskWritesNothing) {
    std::vector<std::string> sizes = BUILT_WEB_PAGES ? std::vector<std::string>{"32k", "48k", "64k"}
                                                     : std::vector<std::string>{"16k", "24k", "32k"};
    for (const std::string& size : sizes) {
        fs::path small = dir / ("small-" + size);
        fs::create_directories(small);
        if (mount("tmpfs", small.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0)
            GTEST_SKIP() << "mounting a tmpfs needs root";
        ProcessResult run = make(PARTY_INVITATION, small / "out");
        ProcessResult shot = run_process({INTROSHOT_PATH, "--out", (small / "shots").string(), "313",
                                          "633", "953"},
                                         dir.string(), 60);
        bool made_nothing = fs::is_empty(small);
        auto shots = fs::exists(small / "shots") ? contents(small / "shots")
                                                 : std::map<std::string, std::string>{};
        umount(small.c_str());
        EXPECT_EQ(run.exit_status, 1) << size;
        EXPECT_NE(run.err.find("No space left on device; nothing written"), std::string::npos)
            << size << ": " << run.err;
        EXPECT_EQ(shot.exit_status, 1) << size;
        EXPECT_NE(shot.err.find("No space left on device"), std::string::npos) << size << shot.err;
        for (const auto& [name, bytes] : shots) {
            // What introshot did write is whole: a raw frame is 64,000 bytes.
            EXPECT_NE(name[0], '.') << name;
            if (name.size() > 4 && name.substr(name.size() - 4) == ".raw") {
                EXPECT_EQ(bytes.size(), 64000u) << name;
            }
        }
        EXPECT_TRUE(made_nothing || !fs::exists(small / "out")) << size;
    }
}

// The process strace started: its only child.
pid_t traced_child(pid_t tracer) {
    std::ifstream children("/proc/" + std::to_string(tracer) + "/task/" + std::to_string(tracer) +
                           "/children");
    pid_t child = 0;
    children >> child;
    return child;
}

class MakeStopped : public MakeFails, public testing::WithParamInterface<int> {};

// A signal while the second file is being swapped in (the rename slowed by
// strace): the first goes back, the temporaries go, and the run ends by
// the signal.
TEST_P(MakeStopped, BySignalDuringTheReplacementLeavesTheOldSet) {
    old_set();
    auto before = contents(out());
    std::string old_program = file_text(out() / "SCRLOOP.COM");
    test_support::Launch launch;
    launch.argv = {"strace", "-E", "ASAN_OPTIONS=detect_leaks=0", "-qq", "-o", "/dev/null", "-e",
                   "inject=renameat2:delay_exit=1500000:when=2", INVITATION_PATH, "make",
                   PARTY_INVITATION, out().string()};
    launch.directory = dir.string();
    launch.input_from_null = true;
    pid_t tracer = test_support::start_process(launch);
    ASSERT_GT(tracer, 0);
    bool swapping = test_support::eventually(20, [&] {
        return file_text(out() / "SCRLOOP.COM") != old_program;
    });
    pid_t child = traced_child(tracer);
    if (!swapping || child <= 0) {
        test_support::stop_process(tracer);
        GTEST_SKIP() << "strace cannot slow the renames here";
    }
    kill(child, GetParam());
    int status = test_support::wait_for_exit(tracer, 20);
    ASSERT_NE(status, -1);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam()) << status;
    EXPECT_EQ(contents(out()), before);
}

// A signal while the new files are being written (the second write
// slowed: the first file is whole under its temporary name, the second has
// none yet): they go, and so does the folder the run made.
TEST_P(MakeStopped, BySignalWhileWritingLeavesNothing) {
    test_support::Launch launch;
    launch.argv = {"strace", "-E", "ASAN_OPTIONS=detect_leaks=0", "-qq", "-o", "/dev/null", "-e",
                   "inject=write:delay_exit=1500000:when=2", INVITATION_PATH, "make",
                   PARTY_INVITATION, out().string()};
    launch.directory = dir.string();
    launch.input_from_null = true;
    pid_t tracer = test_support::start_process(launch);
    ASSERT_GT(tracer, 0);
    bool writing = test_support::eventually(20, [&] {
        return fs::exists(out()) && hidden_names(out()).size() == 1;
    });
    pid_t child = traced_child(tracer);
    if (!writing || child <= 0) {
        test_support::stop_process(tracer);
        GTEST_SKIP() << "strace cannot slow the writes here";
    }
    kill(child, GetParam());
    int status = test_support::wait_for_exit(tracer, 20);
    ASSERT_NE(status, -1);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam()) << status;
    EXPECT_FALSE(fs::exists(out()));
}

INSTANTIATE_TEST_SUITE_P(Signals, MakeStopped, testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(sigabbrev_np(info.param));
                         });

// A signal once the last new file is in (at the last exchange of names,
// or while the old copies are removed): the run is done, with its list.
class MakeDoneAtTheEnd : public MakeFails, public testing::WithParamInterface<const char*> {};

TEST_P(MakeDoneAtTheEnd, SignalAfterTheSetIsInPlace) {
    old_set();
    ProcessResult run = run_process({"strace", "-E", "ASAN_OPTIONS=detect_leaks=0", "-qq", "-o", "/dev/null",
                                     "-e", GetParam(), INVITATION_PATH, "make", PARTY_INVITATION,
                                     out().string()},
                                    dir.string(), 60);
    if (run.exit_status == 127 || run.err.find("strace:") != std::string::npos)
        GTEST_SKIP() << "strace cannot trace here: " << run.err;
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_NE(run.out.find(out().string() + "/preview.png (frame 1100)\n"), std::string::npos) << run.out;
    ASSERT_EQ(make(PARTY_INVITATION, dir / "party").exit_status, 0);
    auto landed = contents(out());
    landed.erase("notes.txt");
    EXPECT_EQ(landed, contents(dir / "party"));
}

// The old set has all five files: five exchanges, then five removals.
INSTANTIATE_TEST_SUITE_P(Signals, MakeDoneAtTheEnd,
                         testing::Values("inject=renameat2:signal=SIGINT:when=5",
                                         "inject=renameat2:signal=SIGTERM:when=5",
                                         "inject=unlink:signal=SIGINT:when=1",
                                         "inject=unlink:signal=SIGQUIT:when=3"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return "case" + std::to_string(info.index);
                         });

// The syscalls strace saw, in order, one a line.
std::vector<std::string> traced_lines(const fs::path& trace) {
    std::vector<std::string> lines;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Each new file reaches the disk before its name moves, the folder before
// the first rename and after the last, all before the list is printed.
TEST_F(MakeFails, FilesAndFolderReachTheDiskBeforeTheList) {
    old_set();
    fs::path trace = dir / "trace";
    ProcessResult run = run_process({"strace", "-E", "ASAN_OPTIONS=detect_leaks=0", "-qq", "-o", trace.string(),
                                     "-e", "trace=fsync,fdatasync,syncfs,renameat2,rename,write",
                                     INVITATION_PATH, "make", PARTY_INVITATION, out().string()},
                                    dir.string(), 60);
    if (run.exit_status == 127 || run.err.find("strace:") != std::string::npos)
        GTEST_SKIP() << "strace cannot trace here: " << run.err;
    ASSERT_EQ(run.exit_status, 0) << run.err;
    int datasyncs = 0, first_rename = -1, last_rename = -1, list = -1;
    std::vector<int> folder_syncs;
    std::vector<std::string> lines = traced_lines(trace);
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const std::string& line = lines[i];
        if (line.rfind("fdatasync(", 0) == 0 && line.find(" = 0") != std::string::npos) ++datasyncs;
        if ((line.rfind("fsync(", 0) == 0 || line.rfind("syncfs(", 0) == 0) && line.find(" = 0") != std::string::npos)
            folder_syncs.push_back(i);
        if (line.rfind("rename", 0) == 0) {
            if (first_rename < 0) first_rename = i;
            last_rename = i;
        }
        if (list < 0 && line.rfind("write(1, ", 0) == 0) list = i;
    }
    EXPECT_EQ(datasyncs, 5);
    ASSERT_GE(first_rename, 0);
    ASSERT_GE(list, 0);
    EXPECT_TRUE(std::any_of(folder_syncs.begin(), folder_syncs.end(), [&](int at) { return at < first_rename; }));
    EXPECT_TRUE(std::any_of(folder_syncs.begin(), folder_syncs.end(),
                            [&](int at) { return at > last_rename && at < list; }));
}

// A flush that fails is a failure, and nothing of the new set stays.
TEST_F(MakeFails, FailedFlushLeavesTheOldSet) {
    old_set();
    auto before = contents(out());
    struct Case {
        const char* inject;
        std::string said;
    };
    std::string o = out().string();
    for (const Case& c : {Case{"inject=fdatasync:error=EIO:when=2", "cannot write '" + o + "/SCRONCE.COM'"},
                          Case{"inject=fsync:error=EIO:when=1", "cannot flush the new files to the disk of '" + o + "'"},
                          Case{"inject=fsync:error=EIO:when=2", "cannot flush the new files to the disk of '" + o + "'"}}) {
        ProcessResult run = run_process({"strace", "-E", "ASAN_OPTIONS=detect_leaks=0", "-qq", "-o", "/dev/null",
                                         "-e", c.inject, INVITATION_PATH, "make", PARTY_INVITATION, o},
                                        dir.string(), 60);
        if (run.exit_status == 127 || run.err.find("strace:") != std::string::npos)
            GTEST_SKIP() << "strace cannot trace here: " << run.err;
        EXPECT_EQ(run.exit_status, 1) << c.inject;
        EXPECT_EQ(run.out, "") << c.inject;
        EXPECT_NE(run.err.find("invitation: " + c.said + ": Input/output error; " + as_it_was()), std::string::npos)
            << c.inject << ": " << run.err;
        EXPECT_EQ(contents(out()), before) << c.inject;
    }
}

// The made files have the mode a new file gets: 0644 under umask 022.
TEST_F(MakeFails, MadeFilesHaveTheOrdinaryMode) {
    mode_t previous = umask(022);
    ProcessResult run = make(PARTY_INVITATION, out());
    umask(previous);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(out())) {
        struct stat st;
        ASSERT_EQ(lstat(entry.path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0644u) << entry.path();
        ++files;
    }
    EXPECT_EQ(files, BUILT_WEB_PAGES ? 5 : 3);
}

// A build without pages: the old invitation's pages go with the set, and
// the organiser hears of it.
TEST_F(MakeFails, BuildWithoutPagesRemovesTheOldPages) {
    old_set();
    put(out() / "scrloop.html", "the old invitation's page");
    put(out() / "scronce.html", "the old invitation's page");
    fs::path programs = dir / "programs";
    fs::create_directories(programs);
    for (const char* name : PROGRAMS) fs::copy_file(fs::path(BUILT_DOS_DIR) / name, programs / name);
    ProcessResult run = run_process({INVITATION_PATH, "make", "--programs", programs.string(), PARTY_INVITATION,
                                     out().string()},
                                    dir.string(), 60);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    EXPECT_FALSE(fs::exists(out() / "scrloop.html"));
    EXPECT_FALSE(fs::exists(out() / "scronce.html"));
    for (const char* page : {"scrloop.html", "scronce.html"})
        EXPECT_NE(run.err.find("invitation: removed the old invitation's '" + (out() / page).string() + "'\n"),
                  std::string::npos)
            << run.err;
    EXPECT_EQ(hidden_names(out()), std::set<std::string>{});
    EXPECT_EQ(contents(out()).size(), 4u);
}

// Only what this tool marked goes: its own stale temporaries. The
// organiser's files of look-alike names, a folder or a link of the
// temporaries' shape, and the tool's earlier names are left as they are.
TEST_F(MakeFails, OnlyTheToolsMarkedLeftoversAreTouched) {
    old_set();
    put(out() / ".scrloop.html.backup", "the organiser's backup");
    put(out() / ".SCRONCE.COM.uKL5LO", "from an earlier version, or the organiser's");
    put(out() / ".invitation-old-notes.txt", "the organiser's own");
    put(out() / ".invitation-old-SCRONCE.COM", "an old name of the tool's");
    // With SCRONCE.COM missing, a copy of it that a run set aside would go
    // back: these look-alikes must not.
    fs::remove(out() / "SCRONCE.COM");
    put(out() / "IVABCDEF.SOC", "the set-aside shape without its check");
    std::string checked = invitation::set_aside_name("SCRONCE.COM");
    std::string lower = checked;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    put(out() / lower, "a checked name in lower case");
    fs::create_directories(out() / checked);
    put(out() / checked / "inside", "a folder of a checked name");
    std::string linked = invitation::set_aside_name("SCRONCE.COM");
    fs::create_symlink("notes.txt", out() / linked);
    fs::create_directories(out() / ".invitation-new-abcdef");
    put(out() / ".invitation-new-abcdef/inside", "in a folder of the temporaries' shape");
    fs::create_directories(out() / ".SCRLOOP.COM.abc123");
    fs::create_symlink("notes.txt", out() / ".invitation-new-Xy12Zq");
    auto before = contents(out());
    put(out() / ".invitation-new-u8KL5O", "a temporary of a run that has gone");
    ProcessResult run = make(PARTY_INVITATION, out());
    ASSERT_EQ(run.exit_status, 0) << run.err;
    auto after = contents(out());
    for (const auto& [name, bytes] : before) {
        if (name[0] != '.' && name.rfind("IV", 0) != 0 && name.rfind("iv", 0) != 0) continue;
        EXPECT_EQ(after[name], bytes) << name;
    }
    EXPECT_TRUE(fs::is_directory(out() / checked));
    EXPECT_TRUE(fs::is_symlink(out() / linked));
    EXPECT_TRUE(fs::is_symlink(out() / ".invitation-new-Xy12Zq"));
    EXPECT_FALSE(fs::exists(out() / "notes.txt.old"));
    EXPECT_EQ(file_text(out() / "notes.txt"), "kept");
    EXPECT_FALSE(fs::exists(out() / ".invitation-new-u8KL5O"));
    EXPECT_EQ(after.size(), before.size() + 1) << "SCRONCE.COM made anew";
}

// Old copies of the tool's mark that an earlier run left: a second name
// of a file still in place goes; a copy whose file is there is kept and
// said; one whose file is missing goes back.
TEST_F(MakeFails, OldCopiesOfAnEarlierRunAreKeptOrPutBack) {
    old_set();
    std::string second_name = invitation::set_aside_name("SCRLOOP.COM");
    fs::create_hard_link(out() / "SCRLOOP.COM", out() / second_name);
    std::string kept = invitation::set_aside_name("SCRONCE.COM");
    put(out() / kept, "an older SCRONCE.COM");
    std::string back = invitation::set_aside_name("preview.png");
    fs::rename(out() / "preview.png", out() / back);
    fs::path trace = dir / "trace";
    ProcessResult run = run_process({"strace", "-E", "ASAN_OPTIONS=detect_leaks=0", "-qq", "-o", trace.string(),
                                     "-e", "trace=rename,renameat2", INVITATION_PATH, "make", PARTY_INVITATION,
                                     out().string()},
                                    dir.string(), 60);
    if (run.exit_status == 127 || run.err.find("strace:") != std::string::npos)
        GTEST_SKIP() << "strace cannot trace here: " << run.err;
    ASSERT_EQ(run.exit_status, 0) << run.err;
    EXPECT_FALSE(fs::exists(out() / second_name));
    EXPECT_EQ(file_text(out() / kept), "an older SCRONCE.COM");
    EXPECT_NE(run.err.find("invitation: kept '" + (out() / kept).string() + "', the old SCRONCE.COM"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(out() / back));
    std::string renames = file_text(trace);
    EXPECT_NE(renames.find("\"" + (out() / back).string() + "\", AT_FDCWD, \"" + (out() / "preview.png").string() +
                           "\", RENAME_NOREPLACE) = 0"),
              std::string::npos)
        << renames;
}

// Two runs into one folder at once, both making it: each lands its whole
// set in turn, so the folder ends with one invitation's files throughout.
TEST_F(MakeFails, TwoRunsAtOnceLandOneWholeSetEach) {
    ASSERT_EQ(make(STOCK_INVITATION, dir / "stock").exit_status, 0);
    ASSERT_EQ(make(PARTY_INVITATION, dir / "party").exit_status, 0);
    auto stock = contents(dir / "stock"), party = contents(dir / "party");
    for (int round = 0; round < 3; ++round) {
        fs::path shared = dir / ("shared-" + std::to_string(round));
        test_support::Launch a, b;
        a.argv = {INVITATION_PATH, "make", STOCK_INVITATION, shared.string()};
        b.argv = {INVITATION_PATH, "make", PARTY_INVITATION, shared.string()};
        a.input_from_null = b.input_from_null = true;
        a.stdout_fd = b.stdout_fd = open("/dev/null", O_WRONLY);
        pid_t first = test_support::start_process(a), second = test_support::start_process(b);
        int first_status = test_support::wait_for_exit(first, 60);
        int second_status = test_support::wait_for_exit(second, 60);
        close(a.stdout_fd);
        EXPECT_TRUE(WIFEXITED(first_status) && WEXITSTATUS(first_status) == 0) << round;
        EXPECT_TRUE(WIFEXITED(second_status) && WEXITSTATUS(second_status) == 0) << round;
        auto landed = contents(shared);
        EXPECT_TRUE(landed == stock || landed == party) << "round " << round << ": a mixed set";
    }
}

// The first run slowed in its renames: the second starts while the first
// is halfway and waits for it.
TEST_F(MakeFails, SecondRunWaitsForTheFirst) {
    ASSERT_EQ(make(PARTY_INVITATION, dir / "party").exit_status, 0);
    test_support::Launch slow;
    slow.argv = {"strace", "-E", "ASAN_OPTIONS=detect_leaks=0", "-qq", "-o", "/dev/null", "-e",
                 "inject=renameat2:delay_exit=1000000:when=2", INVITATION_PATH, "make",
                 STOCK_INVITATION, out().string()};
    slow.input_from_null = true;
    slow.stdout_fd = open("/dev/null", O_WRONLY);
    pid_t first = test_support::start_process(slow);
    close(slow.stdout_fd);
    bool halfway = test_support::eventually(20, [&] { return fs::exists(out() / "SCRLOOP.COM"); });
    if (!halfway) {
        test_support::stop_process(first);
        GTEST_SKIP() << "strace cannot slow the renames here";
    }
    ProcessResult second = make(PARTY_INVITATION, out());
    int first_status = test_support::wait_for_exit(first, 60);
    EXPECT_TRUE(WIFEXITED(first_status) && WEXITSTATUS(first_status) == 0);
    EXPECT_EQ(second.exit_status, 0) << second.err;
    EXPECT_NE(second.err.find("invitation: waiting for another run writing into"), std::string::npos)
        << second.err;
    EXPECT_EQ(contents(out()), contents(dir / "party"));
}

// A built program damaged, or the other program in its place, in an
// installed tree: refused before anything is written.
TEST_F(MakeFails, ScrambledOrSwappedProgramIsRefused) {
    fs::path bin = dir / "root/bin", share = dir / "root/bin" / INSTALLED_PROGRAMS_DIR;
    fs::create_directories(bin);
    fs::create_directories(share);
    fs::copy_file(INVITATION_PATH, bin / "invitation");
    auto install = [&] {
        for (const char* name : PROGRAMS)
            fs::copy_file(fs::path(BUILT_DOS_DIR) / name, share / name, fs::copy_options::overwrite_existing);
    };
    install();
    ASSERT_EQ(make(PARTY_INVITATION, dir / "good", (bin / "invitation").string()).exit_status, 0);

    std::string program = file_text(share / "SCRLOOP.COM");
    for (size_t i = 0; i < 1100; ++i) program[i] = static_cast<char>(program[i] ^ (i * 37 + 11));
    put(share / "SCRLOOP.COM", program);
    fs::path scrloop = fs::canonical(share) / "SCRLOOP.COM";
    std::string refusal = "invitation: " + (share / "SCRLOOP.COM").string() +
                          ": the built SCRLOOP.COM is not the one this tool was built with "
                          "(damaged, or another program); install it again\n";
    ProcessResult scrambled = make(PARTY_INVITATION, dir / "scrambled", (bin / "invitation").string());
    EXPECT_EQ(scrambled.exit_status, 1);
    EXPECT_EQ(scrambled.err, refusal);
    EXPECT_FALSE(fs::exists(dir / "scrambled"));

    install();
    fs::copy_file(share / "SCRONCE.COM", share / "SCRLOOP.COM", fs::copy_options::overwrite_existing);
    ProcessResult swapped = make(PARTY_INVITATION, dir / "swapped", (bin / "invitation").string());
    EXPECT_EQ(swapped.exit_status, 1);
    EXPECT_EQ(swapped.err, refusal);
    EXPECT_FALSE(fs::exists(dir / "swapped"));
}

// How a test's FAT image is mounted: through FUSE, as a user without root
// mounts a stick, or by the kernel's own vfat through a loop device.
enum class FatMount { THROUGH_FUSE, BY_THE_KERNEL };

// A 4 MiB FAT image made in `dir` and mounted at `stick`, as on the stick
// that carries the programs to a DOS PC; why it cannot be, or "".
std::string fat_image_at(const fs::path& dir, const fs::path& stick, FatMount how) {
    bool fuse = how == FatMount::THROUGH_FUSE;
    if (fuse && access("/dev/fuse", R_OK | W_OK) != 0) return "no /dev/fuse: FUSE is missing";
    if (!shell_succeeds(fuse ? "command -v fusefat && command -v mkfs.vfat" : "command -v mkfs.vfat"))
        return (fuse ? "fusefat or mkfs.vfat" : "mkfs.vfat") +
               std::string(" is not installed (tools/install-test-packages.sh)");
    fs::path image = dir / "stick.img";
    fs::create_directories(stick);
    if (!shell_succeeds("mkfs.vfat -C '" + image.string() + "' 4096")) {
        ADD_FAILURE() << "mkfs.vfat could not make " << image;
        return "no FAT image";
    }
    std::string mount = fuse ? "fusefat -o rw+ '" : "mount -o loop '";
    if (!shell_succeeds(mount + image.string() + "' '" + stick.string() + "'"))
        return fuse ? "fusefat cannot mount here" : "this kernel mounts no vfat through a loop device here";
    return "";
}

// A FAT image through FUSE, as on the stick that carries the programs to
// a DOS PC: no permission bits and no exchange of names.
TEST_F(MakeFails, WritesOntoFat) {
    fs::path stick = dir / "stick";
    std::string why_not = fat_image_at(dir, stick, FatMount::THROUGH_FUSE);
    if (!why_not.empty()) GTEST_SKIP() << why_not;
    ProcessResult first = make(STOCK_INVITATION, stick / "out");
    ProcessResult second = make(PARTY_INVITATION, stick / "out");
    auto on_stick = contents(stick / "out");
    shell_succeeds("fusermount -u '" + stick.string() + "' || umount '" + stick.string() + "'");
    EXPECT_EQ(first.exit_status, 0) << first.err;
    EXPECT_EQ(second.exit_status, 0) << second.err;
    ASSERT_EQ(make(PARTY_INVITATION, dir / "local").exit_status, 0);
    EXPECT_EQ(on_stick, contents(dir / "local"));
}

// The kernel's own FAT, where setting a mode fails with EPERM.
TEST_F(MakeFails, WritesOntoTheKernelsFat) {
    fs::path stick = dir / "stick";
    std::string why_not = fat_image_at(dir, stick, FatMount::BY_THE_KERNEL);
    if (!why_not.empty()) GTEST_SKIP() << why_not;
    ProcessResult first = make(STOCK_INVITATION, stick / "out");
    ProcessResult second = make(PARTY_INVITATION, stick / "out");
    auto on_stick = contents(stick / "out");
    shell_succeeds("umount '" + stick.string() + "'");
    EXPECT_EQ(first.exit_status, 0) << first.err;
    EXPECT_EQ(second.exit_status, 0) << second.err;
    ASSERT_EQ(make(PARTY_INVITATION, dir / "local").exit_status, 0);
    EXPECT_EQ(on_stick, contents(dir / "local"));
}

// A FAT root folder has a fixed number of entries. Filled up to a few
// free ones beside the old set: where the temporaries fit, the old files'
// set-aside names fit too (each takes no more entries than the name it
// came from), so the run either lands the whole set or fails before it
// touches a name, and what it says the folder holds is what it holds.
void make_on_a_crowded_root(const fs::path& dir, const fs::path& stick, const std::string& unmount) {
    fs::path out = stick;
    ProcessResult first = run_process({INVITATION_PATH, "make", STOCK_INVITATION, out.string()}, dir.string(), 60);
    ASSERT_EQ(first.exit_status, 0) << first.err;
    int filled = 0;
    while (filled < 1000) {
        char name[16];
        snprintf(name, sizeof name, "F%04d.TXT", filled);
        int fd = open((stick / name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) break;
        close(fd);
        ++filled;
    }
    ASSERT_LT(filled, 1000) << "the root folder never filled up";
    auto old_set = contents(out);
    bool landed_once = false;
    // Free room for a few short names at a time, up to the temporaries.
    for (int freed = 0; freed < 12 && freed < filled; ++freed) {
        char name[16];
        snprintf(name, sizeof name, "F%04d.TXT", filled - 1 - freed);
        fs::remove(stick / name);
        old_set.erase(name);
        ProcessResult run = run_process({INVITATION_PATH, "make", PARTY_INVITATION, out.string()}, dir.string(), 60);
        auto now = contents(out);
        if (run.exit_status == 0) {
            landed_once = true;
            break;
        }
        EXPECT_NE(run.err.find("invitation: cannot create a file in '" + out.string() + "'"), std::string::npos)
            << "a run that got past its temporaries failed, with " << freed + 1 << " names freed: " << run.err;
        if (run.err.find("' is as it was\n") != std::string::npos) {
            EXPECT_EQ(now, old_set) << "said as it was, with " << freed + 1 << " names freed: " << run.err;
        }
    }
    auto on_stick = contents(out);
    shell_succeeds(unmount);
    EXPECT_TRUE(landed_once) << "no run landed the set";
    ProcessResult local = run_process({INVITATION_PATH, "make", PARTY_INVITATION, (dir / "local").string()},
                                      dir.string(), 60);
    ASSERT_EQ(local.exit_status, 0);
    for (const auto& [name, bytes] : contents(dir / "local")) EXPECT_EQ(on_stick[name], bytes) << name;
    for (const auto& [name, bytes] : on_stick) EXPECT_NE(name.rfind("IV", 0), 0u) << name << " left behind";
}

TEST_F(MakeFails, CrowdedFatRootThroughFuse) {
    fs::path stick = dir / "stick";
    std::string why_not = fat_image_at(dir, stick, FatMount::THROUGH_FUSE);
    if (!why_not.empty()) GTEST_SKIP() << why_not;
    make_on_a_crowded_root(dir, stick, "fusermount -u '" + stick.string() + "' || umount '" + stick.string() + "'");
}

// The kernel's own FAT, which keeps an upper case 8.3 name in one entry.
TEST_F(MakeFails, CrowdedFatRootOfTheKernel) {
    fs::path stick = dir / "stick";
    std::string why_not = fat_image_at(dir, stick, FatMount::BY_THE_KERNEL);
    if (!why_not.empty())
        GTEST_SKIP() << why_not << " (through fusefat, which writes long names only, DOS would see ~1 "
                                   "names: the 8.3 names are shown on vfat only)";
    make_on_a_crowded_root(dir, stick, "umount '" + stick.string() + "'");
}

}  // namespace
