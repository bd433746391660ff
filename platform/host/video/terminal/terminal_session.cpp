#include "platform/host/video/terminal/terminal_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/host/ending_signals.h"
#include "platform/host/write_all.h"

namespace host {
namespace {

constexpr char ENTER[] = "\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J";
constexpr char LEAVE[] = "\x1b[0m\x1b[?25h\x1b[?1049l";

volatile sig_atomic_t active = 0;
volatile sig_atomic_t resumed = 0;
int key_input = STDIN_FILENO;
bool keys_from_terminal = false;
termios saved_input;

// A terminal that has gone has nothing left to be told.
void write_out(const char* bytes, size_t count) { write_all(STDOUT_FILENO, bytes, count); }

// Keys come from the terminal even when standard input is a file or a pipe
// (`scrloop < /dev/null`): the one the process was started from.
void choose_key_input() {
    if (!isatty(STDIN_FILENO)) {
        int tty = open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
        if (tty >= 0) key_input = tty;
    }
    keys_from_terminal = tcgetattr(key_input, &saved_input) == 0;
}

// TCSANOW, not TCSAFLUSH: a key typed at the picture stays for the shell.
// Without IXON, Ctrl+S is a key like any other instead of freezing output.
void take_over() {
    if (keys_from_terminal) {
        termios raw = saved_input;
        raw.c_lflag &= ~(ICANON | ECHO);
        raw.c_iflag &= ~IXON;
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(key_input, TCSANOW, &raw);
    }
    write_out(ENTER, sizeof ENTER - 1);
    active = 1;
}

void give_back() {
    if (!active) return;
    active = 0;
    if (keys_from_terminal) tcsetattr(key_input, TCSANOW, &saved_input);
    write_out(LEAVE, sizeof LEAVE - 1);
}

// The handler runs with SIGTSTP blocked: raised and left blocked it would
// stay pending and call the handler again as soon as it returned, for ever.
// Unblocked, it stops the process right here until the shell continues it.
void on_suspend(int) {
    int saved_errno = errno;
    give_back();
    ::signal(SIGTSTP, SIG_DFL);
    sigset_t suspend;
    sigemptyset(&suspend);
    sigaddset(&suspend, SIGTSTP);
    ::raise(SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &suspend, nullptr);
    sigprocmask(SIG_BLOCK, &suspend, nullptr);
    install_unless_ignored(SIGTSTP, on_suspend);  // the default just set is no shell's choice
    take_over();
    resumed = 1;
    errno = saved_errno;
}

}  // namespace

void enter_terminal_session() {
    if (active) return;
    static bool registered = false;
    if (!registered) {
        choose_key_input();
        std::atexit(leave_terminal_session);
        on_ending_signal(give_back);
        install_unless_ignored(SIGTSTP, on_suspend);
        registered = true;
    }
    take_over();
}

void leave_terminal_session() { give_back(); }

bool terminal_session_resumed() {
    bool was = resumed;
    resumed = 0;
    return was;
}

int terminal_key_input() { return key_input; }

bool terminal_size(int* columns, int* rows) {
    winsize size;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return false;
    *columns = size.ws_col;
    *rows = size.ws_row;
    return true;
}

void write_to_terminal(const char* bytes, size_t count) { write_out(bytes, count); }

}  // namespace host
