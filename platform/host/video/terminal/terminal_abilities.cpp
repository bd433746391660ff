/*
 * Gathers the terminal type, colour hint and character set, then decides from those three strings
 * alone whether braille can be drawn and at what colour depth. The locale is switched only while
 * the character set is read. The refusals come before the colour choice, which relies on TERM
 * being present.
 */
#include "platform/host/video/terminal/terminal_abilities.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

namespace host {
namespace {

bool is(const char* text, const char* value) { return text && std::strcmp(text, value) == 0; }

ColourDepth colour_depth(const char* term, const char* colorterm) {
    if (is(colorterm, "truecolor") || is(colorterm, "24bit")) return ColourDepth::DIRECT_24_BIT;
    // strstr needs a non-null `term`; the caller has already turned null away.
    if (std::strstr(term, "256color")) return ColourDepth::PALETTE_256;
    return ColourDepth::EIGHT;
}

}  // namespace

// The program runs in the "C" locale; the user's is looked at and put back.
TerminalEnvironment terminal_environment() {
    // Static because the returned structure points into it; a later call may change the text.
    static std::string codeset;
    // Copied, since a later setlocale may overwrite the string it returned.
    std::string kept = std::setlocale(LC_CTYPE, nullptr);
    if (std::setlocale(LC_CTYPE, "")) codeset = nl_langinfo(CODESET);
    else codeset = "that of a locale that is not installed";
    std::setlocale(LC_CTYPE, kept.c_str());
    return {std::getenv("TERM"), std::getenv("COLORTERM"), codeset.c_str()};
}

// `colours` is written only on success, `why_not` only on failure.
bool terminal_can_show_picture(const TerminalEnvironment& environment, ColourDepth* colours,
                               std::string* why_not) {
    const char* term = environment.term;
    if (!term || !*term || is(term, "dumb")) {
        *why_not = std::string("cannot draw the picture on this terminal: TERM is ") +
                   (term && *term ? "\"dumb\"" : "not set") +
                   ", so it has no cursor movement or colour";
        return false;
    }
    if (!is(environment.codeset, "UTF-8")) {
        *why_not = std::string("cannot draw the picture in this locale: braille characters "
                               "need UTF-8, and its character set is ") +
                   environment.codeset + " (see LANG, LC_CTYPE and LC_ALL)";
        return false;
    }
    *colours = colour_depth(term, environment.colorterm);
    return true;
}

}  // namespace host
