// Borrowing the terminal on standard output for the picture: the alternate
// screen, a hidden cursor, and keys taken one by one without echo or flow
// control, from standard input or, when that is no terminal, from the
// controlling terminal. It is given back on every way out: exit(), SIGINT,
// SIGTERM, SIGHUP and SIGQUIT, and for the time of a suspend (Ctrl+Z).
#pragma once

#include <cstddef>

namespace host {

void enter_terminal_session();
// Safe to call twice and from a signal handler.
void leave_terminal_session();
// True once after the session came back from a suspend: redraw everything.
bool terminal_session_resumed();
// Where keystrokes arrive while the session is active.
int terminal_key_input();

bool terminal_size(int* columns, int* rows);
void write_to_terminal(const char* bytes, size_t count);

}  // namespace host
