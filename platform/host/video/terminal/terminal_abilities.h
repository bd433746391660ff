// What the terminal on standard output can show, as its environment tells:
// TERM for cursor movement and the colours, COLORTERM for 24-bit colour, the
// locale for the UTF-8 that braille characters need.
#pragma once

#include <string>

namespace host {

enum class ColourDepth {
    EIGHT,          // SGR 30-37 and 40-47
    PALETTE_256,    // the xterm palette: SGR 38;5 and 48;5
    DIRECT_24_BIT,  // SGR 38;2 and 48;2
};

struct TerminalEnvironment {
    const char* term;       // TERM, or null
    const char* colorterm;  // COLORTERM, or null
    const char* codeset;    // the character set of the locale, e.g. "UTF-8"
};

// The process's own environment and locale.
TerminalEnvironment terminal_environment();

// False, with `why_not` one line to tell the user, when such a terminal
// cannot show the picture at all.
bool terminal_can_show_picture(const TerminalEnvironment& environment, ColourDepth* colours,
                               std::string* why_not);

}  // namespace host
