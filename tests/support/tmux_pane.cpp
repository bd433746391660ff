/*
 * Drives a private tmux server by running one tmux command per call, and counts braille cells in
 * the text that comes back. The constructor makes the directory for the socket, start() opens the
 * session, and the other methods read or steer its pane 0. The free functions work on captured
 * text alone: they split it into lines and turn each line number into a cell row of the picture.
 */
#include "tests/support/tmux_pane.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tests/support/child_process.h"

namespace test_support {
namespace {

constexpr int PICTURE_TOP = 2;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

int lit_cells_in_rows(const std::string& screen, int first, int last) {
    std::vector<std::string> lines = lines_of(screen);
    int lit = 0;
    for (int line = 0; line < static_cast<int>(lines.size()); ++line) {
        int row = line - PICTURE_TOP;
        if (row >= first && row <= last) lit += lit_cells(lines[line]);
    }
    return lit;
}

}  // namespace

Tmux::Tmux() {
    char pattern[] = "/tmp/scrloop-tmux-XXXXXX";
    if (mkdtemp(pattern)) directory_ = pattern;
    socket_ = directory_ + "/socket";
}

Tmux::~Tmux() {
    // The server goes first, then its socket, because rmdir removes only an empty directory.
    run({"kill-server"});
    unlink(socket_.c_str());
    rmdir(directory_.c_str());
}

void Tmux::start(int columns, int rows, const std::string& script) {
    run({"new-session", "-d", "-x", std::to_string(columns), "-y", std::to_string(rows), "bash",
         "-c", script});
}

std::string Tmux::screen() { return run({"capture-pane", "-p", "-t", "0"}); }

std::string Tmux::screen_joined() { return run({"capture-pane", "-p", "-J", "-t", "0"}); }

std::string Tmux::screen_with_colours() { return run({"capture-pane", "-p", "-e", "-t", "0"}); }

std::string Tmux::pane(const std::string& format) {
    std::string value = run({"display-message", "-p", "-t", "0", format});
    // tmux ends the value with a newline, which would spoil comparisons and the /proc path built
    // in child_of_shell().
    if (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
}

void Tmux::send_keys(const std::string& keys) { run({"send-keys", "-t", "0", keys}); }

void Tmux::resize(int columns, int rows) {
    run({"resize-window", "-t", "0", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

pid_t Tmux::child_of_shell() {
    std::string shell = pane("#{pane_pid}");
    std::ifstream children("/proc/" + shell + "/task/" + shell + "/children");
    pid_t pid = 0;
    // Takes the first pid listed. If the file is empty or cannot be opened, pid stays 0.
    children >> pid;
    return pid;
}

// -u: the pane is UTF-8 whatever the locale tmux itself runs in.
std::string Tmux::run(std::vector<std::string> arguments) {
    // These options belong to tmux itself and so must stand before the command name. The empty
    // configuration keeps the user's own settings out of the test.
    arguments.insert(arguments.begin(), {"tmux", "-u", "-S", socket_, "-f", "/dev/null"});
    return output_of(arguments);
}

// As UTF-8, E2 A0..A3 xx; the blank U+2800 is E2 A0 80.
int lit_cells(const std::string& line) {
    int lit = 0;
    for (size_t i = 0; i + 2 < line.size(); ++i) {
        // Unsigned, because a plain char may be negative and would then never equal 0xE2.
        unsigned char a = line[i], b = line[i + 1], c = line[i + 2];
        if (a == 0xE2 && b >= 0xA0 && b <= 0xA3 && !(b == 0xA0 && c == 0x80)) ++lit;
    }
    return lit;
}

bool band_lit(const std::string& screen) { return lit_cells_in_rows(screen, 46, 49) > 0; }

bool first_title_lit(const std::string& screen) { return lit_cells_in_rows(screen, 6, 9) > 0; }

std::string lit_outside_band_and_titles(const std::string& screen) {
    std::vector<std::string> lines = lines_of(screen);
    for (int line = 0; line < static_cast<int>(lines.size()); ++line) {
        int row = line - PICTURE_TOP;
        bool allowed = (row >= 46 && row <= 49) || (row >= 6 && row <= 19);
        if (!allowed && lit_cells(lines[line]) > 0) return "line " + std::to_string(line);
    }
    return "";
}

}  // namespace test_support
