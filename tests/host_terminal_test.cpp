// scrloop's (and scronce's) terminal view in a detached tmux session with no
// display: the band in braille cells, the message for a terminal too small,
// and on a key (left unread for the shell), Ctrl+C or SIGTERM the terminal
// given back.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/child_process.h"

namespace {

using test_support::eventually;

// Generous: a loaded machine may be slow, and a passing run never waits
// these out.
constexpr double WAIT_SECONDS = 30;

// A tmux server of the test's own, on a socket in a fresh directory.
class Tmux {
public:
    Tmux() {
        char pattern[] = "/tmp/scrloop-tmux-XXXXXX";
        if (mkdtemp(pattern)) directory_ = pattern;
        socket_ = directory_ + "/socket";
    }
    ~Tmux() {
        run({"kill-server"});
        unlink(socket_.c_str());
        rmdir(directory_.c_str());
    }

    // Starts one window of `columns` x `rows` running `script` in bash.
    void start(int columns, int rows, const std::string& script) {
        run({"new-session", "-d", "-x", std::to_string(columns), "-y", std::to_string(rows),
             "bash", "-c", script});
    }
    std::string screen() { return run({"capture-pane", "-p", "-t", "0"}); }
    std::string screen_with_colours() { return run({"capture-pane", "-p", "-e", "-t", "0"}); }
    std::string pane(const std::string& format) {
        std::string value = run({"display-message", "-p", "-t", "0", format});
        if (!value.empty() && value.back() == '\n') value.pop_back();
        return value;
    }
    void send_keys(const std::string& keys) { run({"send-keys", "-t", "0", keys}); }
    void resize(int columns, int rows) {
        run({"resize-window", "-t", "0", "-x", std::to_string(columns), "-y",
             std::to_string(rows)});
    }

private:
    std::string run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"tmux", "-S", socket_, "-f", "/dev/null"});
        return test_support::output_of(arguments);
    }

    std::string directory_, socket_;
};

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Braille characters other than the blank U+2800, as UTF-8: E2 A0..A3 xx.
int lit_cells(const std::string& line) {
    int lit = 0;
    for (size_t i = 0; i + 2 < line.size(); ++i) {
        unsigned char a = line[i], b = line[i + 1], c = line[i + 2];
        if (a == 0xE2 && b >= 0xA0 && b <= 0xA3 && !(b == 0xA0 && c == 0x80)) ++lit;
    }
    return lit;
}

// In a 170 x 55 pane the 160 x 50 cells stand at line 2, column 5; the band,
// pixel rows 184 to 199, is cell rows 46 to 49, and the title lines (pixel
// rows 24 to 79) are cell rows 6 to 19.
constexpr int PICTURE_TOP = 2;

bool band_lit(const std::string& screen) {
    std::vector<std::string> lines = lines_of(screen);
    int band = 0;
    for (int line = 0; line < static_cast<int>(lines.size()); ++line) {
        int row = line - PICTURE_TOP;
        if (row >= 46 && row <= 49) band += lit_cells(lines[line]);
    }
    return band > 0;
}

std::string lit_outside_band_and_titles(const std::string& screen) {
    std::vector<std::string> lines = lines_of(screen);
    for (int line = 0; line < static_cast<int>(lines.size()); ++line) {
        int row = line - PICTURE_TOP;
        bool allowed = (row >= 46 && row <= 49) || (row >= 6 && row <= 19);
        if (!allowed && lit_cells(lines[line]) > 0) return "line " + std::to_string(line);
    }
    return "";
}

// Remembers the terminal's modes, runs `command` (scrloop by default)
// without a display, and then tells how it ended and which key the shell
// reads next.
std::string script(const std::string& command = SCRLOOP_PATH) {
    return "trap 'echo interrupted' INT; modes=$(stty -g); echo shell-before; "
           "env -u DISPLAY -u WAYLAND_DISPLAY " +
           command +
           "; code=$?; [ \"$(stty -g)\" = \"$modes\" ] && echo terminal-modes-restored; "
           "echo exit-code:$code; read -r -s -n 1 -t 60 key; echo got:$key; exec sleep 600";
}

// scrloop is the pane shell's only child.
pid_t scrloop_pid(Tmux& tmux) {
    std::string shell = tmux.pane("#{pane_pid}");
    std::ifstream children("/proc/" + shell + "/task/" + shell + "/children");
    pid_t pid = 0;
    children >> pid;
    return pid;
}

enum class Ending { KEY, CONTROL_C, SIGTERM_SIGNAL };

struct EndingCase {
    const char* name;
    std::string command;  // the program with any arguments, for bash
    Ending ending;
    const char* exit_line;
    const char* key_read_after;  // by the shell once scrloop has gone
};

void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.name; }

class TerminalView : public ::testing::TestWithParam<EndingCase> {
protected:
    Tmux tmux_;
};

TEST_P(TerminalView, ShowsTheBandAndGivesTheTerminalBack) {
    const EndingCase& c = GetParam();
    tmux_.start(170, 55, script(c.command));
    ASSERT_TRUE(eventually(WAIT_SECONDS, [&] { return band_lit(tmux_.screen()); }))
        << "no lit band cells:\n" << tmux_.screen();
    std::string screen = tmux_.screen();
    EXPECT_EQ(lit_outside_band_and_titles(screen), "") << screen;
    EXPECT_EQ(screen.find("shell-before"), std::string::npos) << "not on the alternate screen";
    EXPECT_EQ(tmux_.pane("#{alternate_on} #{cursor_flag}"), "1 0");
    EXPECT_NE(tmux_.screen_with_colours().find("38;2;170;170;170"), std::string::npos)
        << "no light grey dots";

    switch (c.ending) {
    case Ending::KEY: tmux_.send_keys("x"); break;
    case Ending::CONTROL_C: tmux_.send_keys("C-c"); break;
    case Ending::SIGTERM_SIGNAL:
        pid_t pid = scrloop_pid(tmux_);
        ASSERT_GT(pid, 0);
        kill(pid, SIGTERM);
        break;
    }
    ASSERT_TRUE(eventually(WAIT_SECONDS, [&] {
        return tmux_.screen().find(c.exit_line) != std::string::npos;
    })) << tmux_.screen();
    if (c.ending != Ending::KEY) tmux_.send_keys("z");
    ASSERT_TRUE(eventually(WAIT_SECONDS, [&] {
        return tmux_.screen().find("got:") != std::string::npos;
    })) << tmux_.screen();
    screen = tmux_.screen();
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
        EndingCase{"KeyIsLeftForTheShell", SCRLOOP_PATH, Ending::KEY, "exit-code:0", "x"},
        EndingCase{"ControlC", SCRLOOP_PATH, Ending::CONTROL_C, "exit-code:130", "z"},
        EndingCase{"Sigterm", SCRLOOP_PATH, Ending::SIGTERM_SIGNAL, "exit-code:143", "z"},
        // Neither program takes a command line: what is given is ignored.
        EndingCase{"ArgumentsAreIgnored", SCRLOOP_PATH " --once /? 1", Ending::KEY,
                   "exit-code:0", "x"},
        EndingCase{"ScronceWithArguments", SCRONCE_PATH " -h extra", Ending::KEY,
                   "exit-code:0", "x"}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

TEST(TerminalViewSize, TooSmallSaysSoThenShowsThePictureOnceItFits) {
    Tmux tmux;
    tmux.start(100, 30, script());
    const std::string message = "needs a terminal of 160 x 50 characters; this one is 100 x 30";
    ASSERT_TRUE(eventually(WAIT_SECONDS, [&] {
        return tmux.screen().find(message) != std::string::npos;
    })) << tmux.screen();
    EXPECT_EQ(lit_cells(tmux.screen()), 0);
    tmux.resize(170, 55);
    ASSERT_TRUE(eventually(WAIT_SECONDS, [&] { return band_lit(tmux.screen()); }))
        << tmux.screen();
    EXPECT_EQ(tmux.screen().find("needs a terminal"), std::string::npos);
    tmux.send_keys("x");
    EXPECT_TRUE(eventually(WAIT_SECONDS, [&] {
        return tmux.screen().find("exit-code:0") != std::string::npos;
    })) << tmux.screen();
}

}  // namespace
