// scrloop's (and scronce's) terminal view in a detached tmux session with no
// display: the band in braille cells in the colours the terminal can show,
// the message for a terminal too small or one that cannot show the picture,
// suspends to the shell and back, and on a key (left unread for the shell,
// wherever standard input points), Ctrl+C, SIGTERM or SIGHUP the terminal
// given back.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <ostream>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/tmux_pane.h"

namespace {

using test_support::band_lit;
using test_support::eventually;
using test_support::lit_cells;
using test_support::lit_outside_band_and_titles;
using test_support::Tmux;

// Generous: a loaded machine may be slow, and a passing run never waits
// these out.
constexpr double WAIT_SECONDS = 30;

// No display, and a terminal as a desktop's terminal emulator describes
// itself, unless a case changes it after this.
const std::string USERS_TERMINAL =
    "unset DISPLAY WAYLAND_DISPLAY; export TERM=tmux-256color COLORTERM=truecolor "
    "LC_ALL=C.UTF-8; ";

// Remembers the terminal's modes, runs `command` (scrloop by default) after
// `setup`, and then tells how it ended and which key the shell reads next.
std::string script(const std::string& command = SCRLOOP_PATH, const std::string& setup = "") {
    return "trap 'echo interrupted' INT; modes=$(stty -g); echo shell-before; " +
           USERS_TERMINAL + setup + command +
           "; code=$?; [ \"$(stty -g)\" = \"$modes\" ] && echo terminal-modes-restored; "
           "echo exit-code:$code; read -r -s -n 1 -t 60 key; printf 'got:%q\\n' \"$key\"; "
           "exec sleep 600";
}

bool screen_shows(Tmux& tmux, const std::string& text) {
    return eventually(WAIT_SECONDS, [&] { return tmux.screen().find(text) != std::string::npos; });
}

void expect_picture_shown(Tmux& tmux) {
    ASSERT_TRUE(eventually(WAIT_SECONDS, [&] { return band_lit(tmux.screen()); }))
        << "no lit band cells:\n" << tmux.screen();
    std::string screen = tmux.screen();
    EXPECT_EQ(lit_outside_band_and_titles(screen), "") << screen;
    EXPECT_EQ(screen.find("shell-before"), std::string::npos) << "not on the alternate screen";
    EXPECT_EQ(tmux.pane("#{alternate_on} #{cursor_flag}"), "1 0");
}

enum class Ending { KEY, CONTROL_C, SIGNAL };

struct EndingCase {
    const char* name;
    std::string command;  // the program with any arguments, for bash
    Ending ending;
    const char* key;  // for Ending::KEY, as tmux names it
    const char* exit_line;
    const char* key_read_after;  // by the shell once scrloop has gone, as %q prints it
    int signal = 0;              // for Ending::SIGNAL
};

void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.name; }

class TerminalView : public ::testing::TestWithParam<EndingCase> {
protected:
    Tmux tmux_;
};

TEST_P(TerminalView, ShowsTheBandAndGivesTheTerminalBack) {
    const EndingCase& c = GetParam();
    tmux_.start(170, 55, script(c.command));
    expect_picture_shown(tmux_);
    EXPECT_NE(tmux_.screen_with_colours().find("\x1b[38;2;170;170;170m"), std::string::npos)
        << "no light grey dots";

    switch (c.ending) {
    case Ending::KEY: tmux_.send_keys(c.key); break;
    case Ending::CONTROL_C: tmux_.send_keys("C-c"); break;
    case Ending::SIGNAL:
        pid_t pid = tmux_.child_of_shell();
        ASSERT_GT(pid, 0);
        kill(pid, c.signal);
        break;
    }
    ASSERT_TRUE(screen_shows(tmux_, c.exit_line)) << tmux_.screen();
    if (c.ending != Ending::KEY) tmux_.send_keys("z");
    ASSERT_TRUE(screen_shows(tmux_, "got:")) << tmux_.screen();
    std::string screen = tmux_.screen();
    EXPECT_NE(screen.find(std::string("got:") + c.key_read_after + "\n"), std::string::npos)
        << screen;
    EXPECT_NE(screen.find("shell-before"), std::string::npos) << "the normal screen is not back";
    EXPECT_NE(screen.find("terminal-modes-restored"), std::string::npos) << screen;
    EXPECT_EQ(lit_cells(screen), 0) << screen;
    EXPECT_EQ(tmux_.pane("#{alternate_on} #{cursor_flag}"), "0 1");
}

INSTANTIATE_TEST_SUITE_P(
    Endings, TerminalView,
    ::testing::Values(
        // The key stays in the terminal's input for the shell to read.
        EndingCase{"KeyIsLeftForTheShell", SCRLOOP_PATH, Ending::KEY, "x", "exit-code:0", "x"},
        EndingCase{"ControlC", SCRLOOP_PATH, Ending::CONTROL_C, "", "exit-code:130", "z"},
        EndingCase{"Sigterm", SCRLOOP_PATH, Ending::SIGNAL, "", "exit-code:143", "z", SIGTERM},
        // The terminal's window closed, or the ssh connection lost.
        EndingCase{"Sighup", SCRLOOP_PATH, Ending::SIGNAL, "", "exit-code:129", "z", SIGHUP},
        // Flow control is off: Ctrl+S does not freeze the picture, it ends it.
        EndingCase{"ControlSIsAKey", SCRLOOP_PATH, Ending::KEY, "C-s", "exit-code:0",
                   "$'\\023'"},
        // Keys come from the terminal when standard input is none.
        EndingCase{"KeyWithInputFromDevNull", SCRLOOP_PATH " < /dev/null", Ending::KEY, "x",
                   "exit-code:0", "x"},
        EndingCase{"KeyWithInputAnEndedPipe", "true | " SCRLOOP_PATH, Ending::KEY, "x",
                   "exit-code:0", "x"},
        // Neither program takes a command line: what is given is ignored.
        EndingCase{"ArgumentsAreIgnored", SCRLOOP_PATH " --once /? 1", Ending::KEY, "x",
                   "exit-code:0", "x"},
        EndingCase{"ScronceWithArguments", SCRONCE_PATH " -h extra", Ending::KEY, "x",
                   "exit-code:0", "x"}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

// What the environment says the terminal can do: the colours the picture is
// drawn in, or one line saying why it cannot be drawn at all.
struct AbilityCase {
    const char* name;
    const char* setup;    // bash, after the user's terminal is set up
    const char* colours;  // an escape the picture is drawn with, or null
    const char* refusal;  // the one line printed instead of a picture, or null
};

void PrintTo(const AbilityCase& c, std::ostream* out) { *out << c.name; }

class TerminalAbilities : public ::testing::TestWithParam<AbilityCase> {};

TEST_P(TerminalAbilities, DrawInTheTerminalsColoursOrSayWhyNot) {
    const AbilityCase& c = GetParam();
    Tmux tmux;
    tmux.start(170, 55, script(SCRLOOP_PATH, c.setup));
    if (c.refusal) {
        ASSERT_TRUE(screen_shows(tmux, "exit-code:1")) << tmux.screen();
        std::string screen = tmux.screen();
        EXPECT_NE(screen.find(std::string("shell-before\n") + c.refusal + "\n"),
                  std::string::npos)
            << screen;
        EXPECT_NE(screen.find("terminal-modes-restored"), std::string::npos) << screen;
        EXPECT_EQ(tmux.pane("#{alternate_on} #{cursor_flag}"), "0 1");
        return;
    }
    expect_picture_shown(tmux);
    std::string colours = tmux.screen_with_colours();
    EXPECT_NE(colours.find(c.colours), std::string::npos) << "no " << c.colours + 1;
    if (std::string(c.colours).find(";2;") == std::string::npos) {
        EXPECT_EQ(colours.find(";2;"), std::string::npos) << "24-bit colour used";
    }
    tmux.send_keys("x");
    EXPECT_TRUE(screen_shows(tmux, "exit-code:0")) << tmux.screen();
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, TerminalAbilities,
    ::testing::Values(
        AbilityCase{"DirectColour", "export COLORTERM=24bit; ", "\x1b[38;2;170;170;170m",
                    nullptr},
        // Black and light grey are entries 16 and 248 of the xterm palette.
        AbilityCase{"Palette256", "export TERM=xterm-256color; unset COLORTERM; ",
                    "\x1b[38;5;248m", nullptr},
        // ... and two of the eight ANSI colours.
        AbilityCase{"EightColours", "export TERM=xterm; unset COLORTERM; ", "\x1b[37m",
                    nullptr},
        AbilityCase{"DumbTerminal", "export TERM=dumb; ", nullptr,
                    "scrloop: cannot draw the picture on this terminal: TERM is \"dumb\", so "
                    "it has no cursor movement or colour"},
        AbilityCase{"NoTermSet", "unset TERM; ", nullptr,
                    "scrloop: cannot draw the picture on this terminal: TERM is not set, so it "
                    "has no cursor movement or colour"},
        AbilityCase{"LocaleWithoutUtf8", "export LC_ALL=C; ", nullptr,
                    "scrloop: cannot draw the picture in this locale: braille characters need "
                    "UTF-8, and its character set is ANSI_X3.4-1968 (see LANG, LC_CTYPE and "
                    "LC_ALL)"}),
    [](const ::testing::TestParamInfo<AbilityCase>& info) { return std::string(info.param.name); });

// The program under its own name, or through a link whose name is longer
// than a line of the message.
struct NameCase {
    const char* name;
    std::string link_name;  // empty: scrloop itself
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

class TerminalViewSize : public ::testing::TestWithParam<NameCase> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/scrloop-name-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory_ = pattern;
    }
    void TearDown() override {
        if (!link_.empty()) unlink(link_.c_str());
        rmdir(directory_.c_str());
    }
    std::string directory_, link_;
};

TEST_P(TerminalViewSize, TooSmallSaysSoThenShowsThePictureOnceItFits) {
    std::string command = SCRLOOP_PATH, shown_name = "scrloop";
    if (!GetParam().link_name.empty()) {
        link_ = directory_ + "/" + GetParam().link_name;
        ASSERT_EQ(symlink(SCRLOOP_PATH, link_.c_str()), 0);
        command = link_;
        shown_name = GetParam().link_name;
    }
    Tmux tmux;
    tmux.start(100, 30, script(command));
    // The line wraps at the pane's width; joined again, it is the screen's first.
    std::string line =
        shown_name + " needs a terminal of 160 x 50 characters; this one is 100 x 30";
    auto first_line = [&] {
        std::string screen = tmux.screen_joined();
        screen = screen.substr(0, screen.find('\n'));
        return screen.substr(0, screen.find_last_not_of(' ') + 1);
    };
    ASSERT_TRUE(eventually(WAIT_SECONDS, [&] { return first_line() == line; }))
        << first_line() << "\n" << tmux.screen();
    EXPECT_EQ(lit_cells(tmux.screen()), 0);
    tmux.resize(170, 55);
    ASSERT_TRUE(eventually(WAIT_SECONDS, [&] { return band_lit(tmux.screen()); }))
        << tmux.screen();
    EXPECT_EQ(tmux.screen().find("needs a terminal"), std::string::npos);
    tmux.send_keys("x");
    EXPECT_TRUE(screen_shows(tmux, "exit-code:0")) << tmux.screen();
}

INSTANTIATE_TEST_SUITE_P(
    Names, TerminalViewSize,
    ::testing::Values(NameCase{"OwnName", ""},
                      NameCase{"LinkWith200CharacterName", "scrloop-" + std::string(192, 's')}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

// Field 3 of /proc/PID/stat, and fields 14 and 15 in clock ticks.
struct ProcessStat {
    char state = '?';
    long cpu_ticks = -1;
};

ProcessStat stat_of(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ProcessStat stat;
    size_t name_end = text.rfind(')');
    if (name_end == std::string::npos) return stat;
    std::istringstream fields(text.substr(name_end + 2));
    std::string skip;
    long user = 0, system = 0;
    fields >> stat.state;
    for (int field = 4; field < 14; ++field) fields >> skip;
    if (fields >> user >> system) stat.cpu_ticks = user + system;
    return stat;
}

double cpu_share_over(pid_t pid, double seconds) {
    long before = stat_of(pid).cpu_ticks;
    test_support::sleep_seconds(seconds);
    return (stat_of(pid).cpu_ticks - before) / (seconds * sysconf(_SC_CLK_TCK));
}

// Ctrl+Z from the keyboard, or SIGTSTP from elsewhere.
struct SuspendCase {
    const char* name;
    bool from_keyboard;
};

void PrintTo(const SuspendCase& c, std::ostream* out) { *out << c.name; }

class TerminalSuspend : public ::testing::TestWithParam<SuspendCase> {};

// An interactive shell with job control, as a user has.
TEST_P(TerminalSuspend, StopsWithTheTerminalGivenBackAndFgRedrawsThePicture) {
    Tmux tmux;
    tmux.start(170, 55, USERS_TERMINAL + "export PS1='prompt$ '; exec bash --norc --noprofile -i");
    ASSERT_TRUE(screen_shows(tmux, "prompt$")) << tmux.screen();
    tmux.send_keys(SCRLOOP_PATH);
    tmux.send_keys("Enter");
    expect_picture_shown(tmux);
    // The first title is stamped in frame 313, some 4.5 s in; it never
    // changes, so it is back after fg only if the picture is redrawn whole.
    ASSERT_TRUE(eventually(WAIT_SECONDS, [&] {
        return test_support::first_title_lit(tmux.screen());
    })) << tmux.screen();
    pid_t scrloop = tmux.child_of_shell();
    ASSERT_GT(scrloop, 0);

    // Twice: the second suspend needs the handler set up again after fg.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("suspend " + std::to_string(round));
        if (GetParam().from_keyboard)
            tmux.send_keys("C-z");
        else
            kill(scrloop, SIGTSTP);
        ASSERT_TRUE(eventually(WAIT_SECONDS, [&] { return stat_of(scrloop).state == 'T'; }))
            << "not stopped: state " << stat_of(scrloop).state << ", "
            << cpu_share_over(scrloop, 0.5) * 100 << " % of a core";
        EXPECT_EQ(cpu_share_over(scrloop, 1.0), 0.0);
        ASSERT_TRUE(screen_shows(tmux, "Stopped")) << tmux.screen();
        EXPECT_EQ(tmux.pane("#{alternate_on} #{cursor_flag}"), "0 1") << "terminal not given back";
        EXPECT_EQ(lit_cells(tmux.screen()), 0) << tmux.screen();

        tmux.send_keys("clear; fg");
        tmux.send_keys("Enter");
        expect_picture_shown(tmux);
        EXPECT_TRUE(eventually(WAIT_SECONDS, [&] {
            return test_support::first_title_lit(tmux.screen());
        })) << "the title line is not redrawn:\n" << tmux.screen();
        EXPECT_NE(stat_of(scrloop).state, 'T');
        EXPECT_LT(cpu_share_over(scrloop, 1.0), 0.5) << "busy after fg";
    }
    // Enter ends it and is left for the shell, which then runs an empty line.
    tmux.send_keys("Enter");
    ASSERT_TRUE(eventually(WAIT_SECONDS, [&] { return stat_of(scrloop).state == '?'; }))
        << "still runs";
    tmux.send_keys("echo exit-code:$?");
    tmux.send_keys("Enter");
    EXPECT_TRUE(screen_shows(tmux, "exit-code:0")) << tmux.screen();
}

INSTANTIATE_TEST_SUITE_P(Ways, TerminalSuspend,
                         ::testing::Values(SuspendCase{"ControlZ", true},
                                           SuspendCase{"Sigtstp", false}),
                         [](const ::testing::TestParamInfo<SuspendCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
