// `invitation make` as a user runs it: the programs and the preview it
// writes, and a directory left as it was whenever it fails.
#include "organiser/invitation/base64.h"
#include "organiser/invitation/invitation_file.h"
#include "organiser/invitation/message_layout.h"
#include "organiser/invitation/page_naming.h"
#include "tests/invitation/make_fixture.h"

namespace {

using namespace make_tests;
using test_support::ProcessResult;
using test_support::run_process;

// The loops below use both names to compare results with the built files and to fill folders of
// programs for the tool to find.
const char* const PROGRAMS[] = {"SCRLOOP.COM", "SCRONCE.COM"};
const char* const PAGES[] = {"scrloop.html", "scronce.html"};

// What make says on a build that has made no web pages.
std::string pages_note() {
    // The note goes to standard error even on a successful run. Tests compare that stream whole,
    // so they put this text in front of whatever else they expect; with web pages built it is
    // empty and drops out.
    return BUILT_WEB_PAGES ? "" : "invitation: this build has no web pages; made the rest\n";
}

// Parses the invitation and lays it out with the organiser's own code, giving the bytes to look
// for inside a program. Building the string from a pair of iterators keeps zero bytes, which a C
// string would end at.
std::string message_of(const fs::path& invitation_file) {
    invitation::Invitation parsed = invitation::read_invitation(file_text(invitation_file));
    std::vector<uint8_t> message = invitation::message_bytes(parsed);
    return std::string(message.begin(), message.end());
}

using InvitationMake = MakeTest;

// Finds the built message in each built file, then checks that the made file has the party's
// message at that offset and the same bytes around it. The pages are checked by making the same
// replacement here and comparing the whole text.
TEST_F(InvitationMake, ProgramsDifferFromTheBuiltOnesOnlyInTheMessage) {
    // The directory is given with a trailing slash, yet the path expected in the output further
    // down has a single slash before preview.png.
    ProcessResult run = make(PARTY_INVITATION, dir / "out/");
    ASSERT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.err, pages_note());
    std::string party = message_of(PARTY_INVITATION), built_message = message_of(BUILD_INVITATION);
    for (const char* name : PROGRAMS) {
        std::string built = file_text(fs::path(BUILT_DOS_DIR) / name);
        std::string made = file_text(dir / "out" / name);
        // Equal sizes come first because the offset found in the built file is then used to cut
        // the made one; in a shorter file substr could throw.
        ASSERT_EQ(made.size(), built.size()) << name;
        size_t at = built.find(built_message);
        ASSERT_NE(at, std::string::npos) << name;
        EXPECT_EQ(made.substr(at, party.size()), party) << name;
        // The same span, party.size() bytes from the offset, is cut out of both files, so what
        // remains must match byte for byte.
        EXPECT_EQ(made.substr(0, at) + made.substr(at + party.size()),
                  built.substr(0, at) + built.substr(at + party.size()))
            << name << ": bytes outside the message changed";
    }
    EXPECT_NE(run.out.find((dir / "out/preview.png (frame 1100)\n").string()), std::string::npos)
        << run.out;
    // A plain return, not a skip: the programs and the preview have been checked by now and those
    // results should count.
    if (!BUILT_WEB_PAGES) return;
    std::string party_block = invitation::base64_encoded(party);
    std::string built_block = invitation::base64_encoded(built_message);
    invitation::Invitation parsed = invitation::read_invitation(file_text(PARTY_INVITATION));
    for (const char* name : PAGES) {
        std::string built = file_text(fs::path(BUILT_WEB_DIR) / name);
        // A page carries the message as base64 text, so the search is for the encoded block. The
        // two blocks may differ in length, since replace moves the rest of the page along.
        size_t at = built.find(built_block);
        ASSERT_NE(at, std::string::npos) << name;
        built.replace(at, built_block.size(), party_block);
        ASSERT_TRUE(invitation::name_page(built, invitation::page_naming(parsed)));
        EXPECT_EQ(file_text(dir / "out" / name), built)
            << name << ": not the built page with the message block and the words replaced";
    }
}

// Between the tags a page's words go in.
std::string between(const std::string& page, const std::string& open, const std::string& close) {
    // With page "<title>A</title>" and open "<title>", from goes from 0 to 7, the closing tag is
    // found at 8, and one character, "A", is returned. A missing opening tag gives a marker text,
    // so the failed comparison shows which tag was absent.
    size_t from = page.find(open);
    if (from == std::string::npos) return "<no " + open + ">";
    from += open.size();
    // If the closing tag is missing, find gives npos, the count becomes huge, and substr stops at
    // the end of the page.
    return page.substr(from, page.find(close, from) - from);
}

// The browser tab, a link preview and a screen reader say whose party it is.
TEST_F(InvitationMake, PagesNameTheEvent) {
    if (!BUILT_WEB_PAGES) GTEST_SKIP() << "this build has no web pages";
    ASSERT_EQ(make(PARTY_INVITATION, dir / "out").exit_status, 0);
    // The literal is split before the 4 because a hex escape takes in all the hex digits that
    // follow it: "\xA34" would be read as one escape too large for a char.
    const std::string title = "SPRING BYTES \xC2\xB7 12-14 APRIL, ENTRY \xC2\xA3" "4 \xC2\xB7 THE OLD MILL, HOLMFORD";
    // The description is the start of the running text, ended by an ellipsis where the words below
    // go on to the competitions. Its quotes are escaped, so they cannot close the content
    // attribute early.
    const std::string description =
        "Spring Bytes is a small PC party in the old mill at Holmford. Bring your machine and a "
        "friend; we have tables, power and tea. Say &quot;hi&quot; at the door \\o/\xE2\x80\xA6";
    // The words hold the running text uncut, and the title lines are parted by <br> where the
    // title uses a middle dot.
    const std::string words =
        "<h1>SPRING BYTES<br>12-14 APRIL, ENTRY \xC2\xA3" "4<br>THE OLD MILL, HOLMFORD</h1><p>Spring "
        "Bytes is a small PC party in the old mill at Holmford. Bring your machine and a friend; we "
        "have tables, power and tea. Say &quot;hi&quot; at the door \\o/ Competitions: 4K intro, "
        "pixel graphics and music. Coming? See you there!</p>";
    for (const char* name : PAGES) {
        std::string page = file_text(dir / "out" / name);
        EXPECT_EQ(between(page, "<title>", "</title>"), title) << name;
        EXPECT_EQ(between(page, "<meta property=\"og:title\" content=\"", "\">"), title) << name;
        EXPECT_EQ(between(page, "<meta name=\"description\" content=\"", "\">"), description) << name;
        EXPECT_EQ(between(page, "<meta property=\"og:description\" content=\"", "\">"), description)
            << name;
        EXPECT_EQ(between(page, "<div id=\"words\">", "</div>"), words) << name;
        // The stock pages carry the stock invitation's words.
        std::string stock = file_text(fs::path(BUILT_WEB_DIR) / name);
        EXPECT_EQ(between(stock, "<title>", "</title>"),
                  "QUILLFISH PRESENT MOTHBALL \xC2\xB7 MELTDOWN - 7-9 JULY 1995 \xC2\xB7 WELCOME TO "
                  "GRIMSBURY HALL!") << name;
        // 62 is the length of the expected text, up to and including the second <br>; the rest of
        // the stock words is not compared.
        EXPECT_EQ(between(stock, "<div id=\"words\">", "</p>").substr(0, 62),
                  "<h1>QUILLFISH PRESENT MOTHBALL<br>MELTDOWN - 7-9 JULY 1995<br>")
            << name;
    }
}

// The header a site sends with the made pages is the one make_page.py
// finds for each of them.
TEST_F(InvitationMake, PrintsThePagesPolicy) {
    if (!BUILT_WEB_PAGES) GTEST_SKIP() << "this build has no web pages";
    ProcessResult run = make(PARTY_INVITATION, dir / "out");
    ASSERT_EQ(run.exit_status, 0) << run.err;
    const std::string lead = "the pages' header on a site: ";
    size_t at = run.out.find(lead);
    ASSERT_NE(at, std::string::npos) << run.out;
    // Takes everything to the end of the output, newline included, so the header has to be the
    // last thing printed. It is printed once but compared with the policy of both pages, which
    // must therefore agree.
    std::string printed = run.out.substr(at + lead.size());
    for (const char* name : PAGES) {
        ProcessResult policy = run_process(
            {PYTHON, MAKE_PAGE, "--policy", (dir / "out" / name).string()}, dir.string());
        ASSERT_EQ(policy.exit_status, 0) << policy.err;
        EXPECT_EQ(printed, policy.out) << name;
    }
}

// --programs DIR: the built files from a folder named when the tool runs.
TEST_F(InvitationMake, ProgramsFolderGivenWhenItRuns) {
    // The tool looks for programs relative to its own folder, as WorksFromAnInstalledTree shows.
    // This copy has none near it, so a successful run must have used the folder given.
    fs::create_directories(dir / "elsewhere/bin");
    fs::copy_file(INVITATION_PATH, dir / "elsewhere/bin/invitation");
    fs::path programs = dir / "programs";
    fs::create_directories(programs);
    for (const char* name : PROGRAMS) fs::copy_file(fs::path(BUILT_DOS_DIR) / name, programs / name);
    if (BUILT_WEB_PAGES) {
        for (const char* name : PAGES) fs::copy_file(fs::path(BUILT_WEB_DIR) / name, programs / name);
    }
    std::string tool = (dir / "elsewhere/bin/invitation").string();
    ProcessResult run = run_process({tool, "make", "--programs", programs.string(), PARTY_INVITATION,
                                     (dir / "given").string()}, dir.string(), 60);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    ASSERT_EQ(make(PARTY_INVITATION, dir / "built").exit_status, 0);
    // The names in contents are relative to the folder, so two output folders with different names
    // can be compared directly.
    EXPECT_EQ(contents(dir / "given"), contents(dir / "built"));
    // A folder given by option replaces the usual search: the error names that folder alone, not
    // the three places searched by default.
    ProcessResult missing = run_process({tool, "make", "--programs", (dir / "none").string(),
                                         PARTY_INVITATION, (dir / "not-made").string()}, dir.string(), 60);
    EXPECT_EQ(missing.exit_status, 1);
    EXPECT_EQ(missing.err, "invitation: no built SCRLOOP.COM in " + (dir / "none").string() + "\n");
    EXPECT_FALSE(fs::exists(dir / "not-made"));
}

// The same frame is drawn by a separate tool and must match byte for byte. The last check rules
// out both having drawn the stock invitation.
TEST_F(InvitationMake, PreviewIsIntroshotsFrame1100) {
    ASSERT_EQ(make(PARTY_INVITATION, dir / "out").exit_status, 0);
    fs::create_directory(dir / "shots");
    ProcessResult shot = run_process({INTROSHOT_PATH, "--invitation", PARTY_INVITATION, "--out",
                                      (dir / "shots").string(), "1100"},
                                     dir.string(), 60);
    ASSERT_EQ(shot.exit_status, 0) << shot.err;
    std::string preview = file_text(dir / "out/preview.png");
    // The frame number is padded to five digits in the file name, so 1100 becomes frame-01100.png.
    EXPECT_EQ(preview, file_text(dir / "shots/frame-01100.png"));
    // And not the built message's picture.
    EXPECT_NE(preview, file_text(STOCK_PREVIEW));
}

TEST_F(InvitationMake, ReplacesWhatTheDirectoryHeld) {
    for (const char* name : PROGRAMS) put(dir / "out" / name, "old");
    put(dir / "out/notes.txt", "kept");
    ASSERT_EQ(make(PARTY_INVITATION, dir / "out").exit_status, 0);
    auto files = contents(dir / "out");
    // Two programs, the preview and notes.txt make 4, and two pages make 6. Hidden files are
    // counted too, so a leftover temporary file would fail this.
    EXPECT_EQ(files.size(), BUILT_WEB_PAGES ? 6u : 4u);
    EXPECT_EQ(files["notes.txt"], "kept");
    for (const char* name : PROGRAMS) EXPECT_EQ(files[name].size(), file_text(fs::path(BUILT_DOS_DIR) / name).size());
}

// The fourth line holds "D" where a blank one is required. An existing output directory must keep
// its old program, and one that did not exist must not appear.
TEST_F(InvitationMake, InvalidFileWritesNothing) {
    put(dir / "bad.txt", "A\nB\nC\nD\n");
    put(dir / "out/SCRLOOP.COM", "old");
    // The snapshot covers the whole scratch folder, so a stray file beside the output directory is
    // noticed as well.
    auto before = contents(dir);
    ProcessResult run = make("bad.txt", dir / "out");
    EXPECT_EQ(run.exit_status, 1);
    // The pages note is not expected here, unlike in the failures to write below, so a bad
    // invitation must be refused before the note is given.
    EXPECT_EQ(run.err, "bad.txt:4: line 4 must be empty, between the titles and the running text\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(contents(dir), before);
    EXPECT_EQ(make("bad.txt", dir / "new").exit_status, 1);
    EXPECT_FALSE(fs::exists(dir / "new"));
}

// A regular file stands where the parent directory should be, so the system refuses to create
// anything beneath it.
TEST_F(InvitationMake, DirectoryThatCannotBeMadeIsNotMade) {
    put(dir / "plain-file", "x");
    ProcessResult run = make(PARTY_INVITATION, dir / "plain-file/out");
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, pages_note() + "invitation: cannot create directory '" + (dir / "plain-file/out").string() +
                           "': Not a directory; nothing written\n");
    EXPECT_EQ(file_text(dir / "plain-file"), "x");
}

// A directory where a program should go cannot be replaced; the programs
// made before it is met must not land either.
TEST_F(InvitationMake, DirectoryLeftAsItWasWhenOneFileCannotBeWritten) {
    put(dir / "out/SCRLOOP.COM", "old");
    // Writing a file inside makes SCRONCE.COM a directory that is not empty, while SCRLOOP.COM
    // stays an ordinary file that could have been replaced.
    put(dir / "out/SCRONCE.COM/inside", "in the way");
    auto before = contents(dir);
    ProcessResult run = make(PARTY_INVITATION, dir / "out");
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, pages_note() + "invitation: cannot replace '" + (dir / "out/SCRONCE.COM").string() +
                           "': Is a directory; '" + (dir / "out").string() + "' is as it was\n");
    EXPECT_EQ(contents(dir), before);
}

// - reads the invitation from standard input.
TEST_F(InvitationMake, DashReadsStandardInput) {
    // The shell is there to do the redirection. The output name is relative and lands in the
    // scratch folder, which is the working directory of the run.
    ProcessResult run = run_process({"/bin/bash", "-c", std::string(INVITATION_PATH) + " make - piped < " +
                                                            PARTY_INVITATION}, dir.string(), 60);
    ASSERT_EQ(run.exit_status, 0) << run.err;
    ASSERT_EQ(make(PARTY_INVITATION, dir / "named").exit_status, 0);
    EXPECT_EQ(contents(dir / "piped"), contents(dir / "named"));
}

// An installed tree keeps the built programs in share/, beside bin/.
TEST_F(InvitationMake, WorksFromAnInstalledTree) {
    fs::create_directories(dir / "root/bin");
    fs::copy_file(INVITATION_PATH, dir / "root/bin/invitation");
    std::string tool = (dir / "root/bin/invitation").string();
    // First run without any programs in place: the error must list the places searched, in order,
    // and no output directory may be left.
    ProcessResult missing = make(PARTY_INVITATION, dir / "out", tool);
    EXPECT_EQ(missing.exit_status, 1);
    std::string bin = (dir / "root/bin").string();
    EXPECT_EQ(missing.err, "invitation: no built SCRLOOP.COM in " + bin + "/" INSTALLED_PROGRAMS_DIR
                               ", " + bin + "/../dos, " + bin + "/../web\n");
    EXPECT_FALSE(fs::exists(dir / "out"));

    // The folder is found from where the tool sits, so filling it is enough for the same copy to
    // work, with no option given.
    fs::path share = dir / "root/bin" / INSTALLED_PROGRAMS_DIR;
    fs::create_directories(share);
    for (const char* name : PROGRAMS) fs::copy_file(fs::path(BUILT_DOS_DIR) / name, share / name);
    if (BUILT_WEB_PAGES) {
        for (const char* name : PAGES) fs::copy_file(fs::path(BUILT_WEB_DIR) / name, share / name);
    }
    ASSERT_EQ(make(PARTY_INVITATION, dir / "installed", tool).exit_status, 0);
    ASSERT_EQ(make(PARTY_INVITATION, dir / "built").exit_status, 0);
    EXPECT_EQ(contents(dir / "installed"), contents(dir / "built"));
}

}  // namespace
