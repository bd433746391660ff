// What `invitation make` says to the organiser when a built file, a folder
// or standard output is not what it needs, and the words its pages carry.
#include <sys/stat.h>
#include <unistd.h>

#include "tests/invitation/make_fixture.h"

namespace {

using namespace make_tests;
using test_support::ProcessResult;
using test_support::run_process;

// programs() sorts these by extension: names ending in .html come from BUILT_WEB_DIR and the
// others from BUILT_DOS_DIR. A name that its folder does not hold makes fs::copy_file throw, so
// the test fails before the tool is run.
const char* const BUILT[] = {"SCRLOOP.COM", "SCRONCE.COM", "scrloop.html", "scronce.html"};

class MakeWords : public MakeTest {
protected:
    // A copy of the built programs and pages, for --programs.
    fs::path programs() {
        fs::path folder = dir / "programs";
        fs::create_directories(folder);
        for (const char* name : BUILT) {
            bool page = fs::path(name).extension() == ".html";
            if (page && !BUILT_WEB_PAGES) continue;
            fs::copy_file(fs::path(page ? BUILT_WEB_DIR : BUILT_DOS_DIR) / name, folder / name);
        }
        return folder;
    }
    // `as_user`: run by an ordinary user, to whom permissions apply, when
    // the test runs as root.
    ProcessResult make_from(const fs::path& folder, const fs::path& out, bool as_user = false) {
        std::vector<std::string> command = {INVITATION_PATH, "make", "--programs", folder.string(),
                                            PARTY_INVITATION, out.string()};
        // Root passes permission checks, so the run must give up its rights. The fixture's folder
        // is set to mode 0755 first, or user 65534 might not reach the files inside it. That mode
        // gives this user no right to write there, so `as_user` suits runs that are expected to
        // stop before they write.
        if (as_user && geteuid() == 0) {
            fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
            // setpriv stands in front and runs the rest of the vector as its command. It wants to
            // be told what to do with the supplementary groups when the group changes, and
            // clearing them also drops those that root had.
            command.insert(command.begin(), {SETPRIV, "--reuid=65534", "--regid=65534", "--clear-groups"});
        }
        // Opening a fifo for reading blocks until a writer comes, and no test here opens one. The
        // limit of 60 seconds turns such a wait into a failure rather than a hung suite.
        ProcessResult run = run_process(command, dir.string(), 60);
        EXPECT_FALSE(run.timed_out) << "make waited";
        return run;
    }
};

// A built file in --programs that is there but cannot be read whole.
struct Unreadable {
    const char* name;
    const char* file;
    // Makes the bad file at a path that the test has just emptied. As a plain function pointer it
    // takes lambdas without captures, so whatever a case needs must come from the path or from
    // constants.
    void (*plant)(const fs::path& path);
    const char* reason;
    bool needs_permissions;  // root reads a file of mode 000: run as nobody
};

void PrintTo(const Unreadable& u, std::ostream* out) { *out << u.name; }

// MakeWords already brings in testing::Test, so the parameter comes from WithParamInterface alone;
// TestWithParam would add a second testing::Test base.
class UnreadableBuiltFile : public MakeWords, public testing::WithParamInterface<Unreadable> {};

TEST_P(UnreadableBuiltFile, IsNamedWithTheReasonAndNothingIsWritten) {
    const Unreadable& u = GetParam();
    if (u.needs_permissions && geteuid() == 0 && access(SETPRIV, X_OK) != 0)
        GTEST_SKIP() << "root reads a file of mode 000, and there is no " SETPRIV " to run as nobody";
    if (fs::path(u.file).extension() == ".html" && !BUILT_WEB_PAGES)
        GTEST_SKIP() << "this build has no web pages";
    fs::path folder = programs(), planted = folder / u.file;
    // mkfifo, create_symlink and copy_file fail on a path that is taken, so the good copy has to
    // go first.
    fs::remove(planted);
    u.plant(planted);
    ProcessResult run = make_from(folder, dir / "out", u.needs_permissions);
    EXPECT_EQ(run.err, "invitation: cannot read '" + planted.string() + "': " + u.reason + "\n");
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_FALSE(fs::exists(dir / "out"));
}

INSTANTIATE_TEST_SUITE_P(Planted, UnreadableBuiltFile, testing::Values(
    Unreadable{"folder", "SCRLOOP.COM", [](const fs::path& p) { fs::create_directory(p); },
               "it is a folder", false},
    Unreadable{"fifo", "SCRONCE.COM", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
               "it is not a plain file", false},
    // A plain file whose read fails: this process's memory from address 0.
    Unreadable{"read_error", "SCRLOOP.COM",
               [](const fs::path& p) { fs::create_symlink("/proc/self/mem", p); },
               "Input/output error", false},
    Unreadable{"mode_000", "SCRLOOP.COM",
               [](const fs::path& p) {
                   fs::copy_file(fs::path(BUILT_DOS_DIR) / "SCRLOOP.COM", p);
                   fs::permissions(p, fs::perms::none);
               },
               "Permission denied", true},
    Unreadable{"page_folder", "scrloop.html", [](const fs::path& p) { fs::create_directory(p); },
               "it is a folder", false}),
    [](const testing::TestParamInfo<Unreadable>& info) { return std::string(info.param.name); });

TEST_F(MakeWords, ProgramsThatAreNoFolderAreSaidToBeSo) {
    fs::path fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    put(dir / "plain", "x");
    for (const fs::path& folder : {fifo, dir / "plain"}) {
        ProcessResult run = make_from(folder, dir / "out");
        EXPECT_EQ(run.err, "invitation: cannot read the built programs in '" + folder.string() +
                               "': it is not a folder\n");
        EXPECT_EQ(run.exit_status, 1);
        EXPECT_FALSE(fs::exists(dir / "out"));
    }
}

TEST_F(MakeWords, EmptyProgramsFolderIsAMisuse) {
    ProcessResult run = run_process({INVITATION_PATH, "make", "--programs=", PARTY_INVITATION, "out"},
                                    dir.string());
    // Takes the first line with its newline. If there is no newline, npos + 1 wraps to 0 and the
    // empty string fails the comparison.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), "invitation: --programs needs a folder\n");
    EXPECT_NE(run.err.find("usage: invitation check FILE\n"), std::string::npos) << run.err;
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_FALSE(fs::exists(dir / "out"));
}

TEST_F(MakeWords, DanglingLinkAsTheFolderIsSaidToBeOne) {
    // The link's target is relative, so it resolves beside the link, and a tool that wrote through
    // the link would create `nowhere` in the fixture's folder.
    fs::create_symlink("nowhere", dir / "dangling");
    // A trailing slash makes the system follow the link instead of naming it. Both spellings must
    // give the same message, with the link's name shown without the slash.
    for (const char* given : {"dangling", "dangling/"}) {
        ProcessResult run = make(PARTY_INVITATION, dir / given);
        EXPECT_EQ(run.err, "invitation: '" + (dir / "dangling").string() +
                               "' is a symbolic link to 'nowhere', which does not exist; nothing "
                               "written\n") << given;
        EXPECT_EQ(run.exit_status, 1);
    }
    EXPECT_TRUE(fs::is_symlink(dir / "dangling"));
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

// The set is in place when the list cannot be printed: the message says so.
TEST_F(MakeWords, UnwritableOutputSaysTheFolderHoldsTheNewFiles) {
    // A shell is needed for the redirection. Each write to /dev/full fails with ENOSPC, the error
    // whose text the message carries.
    ProcessResult run = run_process({"/bin/bash", "-c", std::string(INVITATION_PATH) + " make " +
                                                            PARTY_INVITATION + " out > /dev/full"},
                                    dir.string(), 60);
    const std::string said = "invitation: cannot write to standard output: No space left on "
                             "device; 'out' holds the new files all the same\n";
    // The message need only end standard error, so text before it does no harm. The size is tested
    // first because the subtraction would wrap on a shorter text.
    EXPECT_TRUE(run.err.size() >= said.size() && run.err.substr(run.err.size() - said.size()) == said)
        << run.err;
    EXPECT_EQ(run.exit_status, 1);
    ASSERT_EQ(make(PARTY_INVITATION, dir / "again").exit_status, 0);
    EXPECT_EQ(contents(dir / "out"), contents(dir / "again"));
}

// Between the tags a page's words go in.
std::string between(const std::string& page, const std::string& open, const std::string& close) {
    size_t from = page.find(open);
    if (from == std::string::npos) return "<no " + open + ">";
    from += open.size();
    // When `close` is missing, npos - from is still longer than what is left, and substr stops at
    // the end of the page, so a failed comparison shows the rest of it.
    return page.substr(from, page.find(close, from) - from);
}

const std::string MARKUP_INVITATION = "R&D <PARTY>\nB\nC\n\nBring <b> & more\n";
const std::string ESCAPED_TITLE = "R&amp;D &lt;PARTY&gt; \xC2\xB7 B \xC2\xB7 C";

// A build with -DINVITATION names its pages with named_page, as make names
// the pages it makes: the organiser's words, never markup.
TEST_F(MakeWords, PageWordsAreEscapedInTheBuildAndInMake) {
    if (!BUILT_WEB_PAGES) GTEST_SKIP() << "this build has no web pages";
    put(dir / "markup.txt", MARKUP_INVITATION);
    ProcessResult named = run_process({NAMED_PAGE, "markup.txt",
                                       std::string(BUILT_WEB_DIR) + "/scrloop.unnamed.html", "named.html"},
                                      dir.string());
    ASSERT_EQ(named.exit_status, 0) << named.err;
    ASSERT_EQ(make("markup.txt", dir / "out").exit_status, 0);
    // One page comes from named_page and the other from make. Holding both to the same strings
    // shows that the two ways of naming agree.
    for (const fs::path& page : {dir / "named.html", dir / "out/scrloop.html"}) {
        std::string text = file_text(page);
        EXPECT_EQ(between(text, "<title>", "</title>"), ESCAPED_TITLE) << page;
        EXPECT_EQ(between(text, "<meta property=\"og:title\" content=\"", "\">"), ESCAPED_TITLE) << page;
        EXPECT_EQ(between(text, "<meta name=\"description\" content=\"", "\">"),
                  "Bring &lt;b&gt; &amp; more") << page;
    }
}

// The page's own title and description, before it is named.
TEST_F(MakeWords, MakePageEscapesItsTitleAndDescription) {
    if (!BUILT_WEB_PAGES) GTEST_SKIP() << "this build has no web pages";
    ProcessResult run = run_process(
        {PYTHON, MAKE_PAGE, "--esbuild", ESBUILD, PAGE_TEMPLATE, PAGE_DRIVER,
         std::string(BUILT_WEB_DIR) + "/scrloop.wasm",
         std::string(BUILT_WEB_DIR) + "/palette.bin", MESSAGE_SYMBOL, "R&D <PARTY>", "a \"b\" & <c>",
         "page.html"},
        dir.string(), 60);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    std::string page = file_text(dir / "page.html");
    EXPECT_EQ(between(page, "<title>", "</title>"), "R&amp;D &lt;PARTY&gt;");
    // The description sits inside a double-quoted attribute, where a bare quote would end it, so
    // its quotes must be escaped as well.
    EXPECT_EQ(between(page, "<meta name=\"description\" content=\"", "\">"),
              "a &quot;b&quot; &amp; &lt;c&gt;");
}

}  // namespace
