// A tmux server of a test's own, on a socket in a fresh directory, with one
// pane to run a program in and read the screen back from; and how the
// scroller's picture shows in that pane.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace test_support {

class Tmux {
public:
    Tmux();
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;
    ~Tmux();

    // Starts one window of `columns` x `rows` running `script` in bash.
    void start(int columns, int rows, const std::string& script);
    std::string screen();
    std::string screen_with_colours();
    // The screen with each line the terminal wrapped joined up again.
    std::string screen_joined();
    // A tmux format, e.g. "#{alternate_on}", for the pane.
    std::string pane(const std::string& format);
    void send_keys(const std::string& keys);
    void resize(int columns, int rows);
    // The pane shell's only child, or 0.
    pid_t child_of_shell();

private:
    std::string run(std::vector<std::string> arguments);

    std::string directory_, socket_;
};

// Braille characters other than the blank U+2800 on one line.
int lit_cells(const std::string& line);

// In a 170 x 55 pane the 160 x 50 cells stand at line 2, column 5; the band,
// pixel rows 184 to 199, is cell rows 46 to 49, and the title lines (pixel
// rows 24 to 79) are cell rows 6 to 19.
bool band_lit(const std::string& screen);
// Whether title line 1 (cell rows 6 to 9) shows its stamp.
bool first_title_lit(const std::string& screen);
// The first line outside the band and the title lines with lit cells, or "".
std::string lit_outside_band_and_titles(const std::string& screen);

}  // namespace test_support
