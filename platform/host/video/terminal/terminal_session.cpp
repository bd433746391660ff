#include "platform/host/video/terminal/terminal_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace host {
namespace {

constexpr char ENTER[] = "\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J";
constexpr char LEAVE[] = "\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr int ENDING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

volatile sig_atomic_t active = 0;
volatile sig_atomic_t resumed = 0;
int key_input = STDIN_FILENO;
bool keys_from_terminal = false;
termios saved_input;

void write_all(const char* bytes, size_t count) {
    while (count > 0) {
        ssize_t n = ::write(STDOUT_FILENO, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the terminal has gone; nothing left to tell it
        bytes += n;
        count -= static_cast<size_t>(n);
    }
}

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
    write_all(ENTER, sizeof ENTER - 1);
    active = 1;
}

void give_back() {
    if (!active) return;
    active = 0;
    if (keys_from_terminal) tcsetattr(key_input, TCSANOW, &saved_input);
    write_all(LEAVE, sizeof LEAVE - 1);
}

void set_handler(int signal, void (*handler)(int)) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

void on_ending_signal(int signal) {
    int saved_errno = errno;
    give_back();
    ::signal(signal, SIG_DFL);
    ::raise(signal);  // ends the process with the signal's usual status
    errno = saved_errno;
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
    set_handler(SIGTSTP, on_suspend);
    take_over();
    resumed = 1;
    errno = saved_errno;
}

// A signal the shell had the program ignore stays ignored.
void install(int signal, void (*handler)(int)) {
    struct sigaction previous;
    if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) return;
    set_handler(signal, handler);
}

}  // namespace

void enter_terminal_session() {
    if (active) return;
    static bool registered = false;
    if (!registered) {
        choose_key_input();
        std::atexit(leave_terminal_session);
        for (int signal : ENDING_SIGNALS) install(signal, on_ending_signal);
        install(SIGTSTP, on_suspend);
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

void write_to_terminal(const char* bytes, size_t count) { write_all(bytes, count); }

}  // namespace host
