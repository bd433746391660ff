/*
 * Turns a checked invitation into the lines shown for it. check_report takes the titles through
 * centred_title and shown, which brings glyph codes back to written characters, then adds the
 * text's length, and hands the pass timing worked out from the message bytes to timing_lines. The
 * helpers return text and print nothing.
 */
#include "organiser/invitation/check_report.h"

#include <string>

#include "organiser/invitation/glyph_codes.h"
#include "organiser/invitation/message_layout.h"
#include "organiser/invitation/pass_timing.h"

namespace invitation {
namespace {

std::string shown(const std::string& codes) {
    std::string text;
    for (char c : codes) text += written_form(static_cast<uint8_t>(c));
    return text;
}

std::string counted(size_t n, const char* one, const char* many) {
    return with_thousands(n) + " " + (n == 1 ? one : many);
}

// "10,665 frames: 152.2 s"
std::string duration(uint32_t frames) {
    return counted(frames, "frame", "frames") + ": " + seconds_text(frames) + " s";
}

std::string timing_lines(const PassTiming& timing, size_t text_length) {
    std::string lines = "text passes in: ";
    // Tested on the text's length, not on text_frames, so an empty text is said in words instead
    // of as a duration.
    lines += text_length == 0 ? "no running text" : duration(timing.text_frames);
    lines += "\nband then empty: ";
    lines += timing.empty_frames == 0
                 ? "never; the pass ends with text in the band"
                 : duration(timing.empty_frames) + ", until the pass starts again or the program ends";
    return lines + "\none pass: " + with_thousands(timing.pass_frames) + " frames at " +
           retrace_rate_text() + " Hz: " + seconds_text(timing.pass_frames) + " s\n";
}

}  // namespace

std::string check_report(const Invitation& invitation) {
    std::string report;
    for (size_t t = 0; t < TITLE_COUNT; ++t)
        report += "title " + std::to_string(t + 1) + ": |" +
                  shown(centred_title(invitation.titles[t])) + "|\n";
    size_t length = invitation.text.size();
    // A valid text is at most TEXT_WIDTH long: 1,173 characters leave 0, while 1,174 would wrap
    // this unsigned difference round to a huge number.
    report += "running text: " + counted(length, "character", "characters") + ", room for " +
              with_thousands(TEXT_WIDTH - length) + " more\n";
    return report + timing_lines(pass_timing(message_bytes(invitation), length), length);
}

}  // namespace invitation
