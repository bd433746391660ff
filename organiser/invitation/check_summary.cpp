/*
 * Prints nothing itself: check_summary returns the titles, the length with the room left, and the
 * pass time as one string, each line formatted by printed. The frame count and the rate are
 * constants here, so the time does not depend on the invitation.
 */
#include "organiser/invitation/check_summary.h"

#include <cstdarg>
#include <cstdio>

#include "organiser/invitation/glyph_codes.h"
#include "organiser/invitation/message_layout.h"

namespace invitation {
namespace {

constexpr unsigned PASS_FRAMES = 10665;
constexpr double RETRACE_HZ = 70.086;

std::string printed(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string printed(const char* format, ...) {
    // A longer line would be cut at 255 bytes; a title of 26 pound signs takes 52 in UTF-8, well
    // within that.
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return line;
}

}  // namespace

std::string stamped_title(const std::string& title) {
    std::string text;
    for (char c : centred_title(title)) text += written_form(static_cast<uint8_t>(c));
    return text;
}

std::string check_summary(const Invitation& invitation) {
    std::string summary;
    for (size_t t = 0; t < TITLE_COUNT; ++t)
        summary += printed("title %zu: |%s|\n", t + 1, stamped_title(invitation.titles[t]).c_str());
    size_t length = invitation.text.size();
    summary += printed("running text: %s characters, room for %s more\n",
                       with_thousands(length).c_str(), with_thousands(TEXT_WIDTH - length).c_str());
    // 10665 / 70.086 is 152.17, printed as 152.2 s.
    summary += printed("one pass: %s frames at %.3f Hz: %.1f s\n",
                       with_thousands(PASS_FRAMES).c_str(), RETRACE_HZ, PASS_FRAMES / RETRACE_HZ);
    return summary;
}

}  // namespace invitation
