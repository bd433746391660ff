#include "organiser/invitation/check_report.h"

#include <cstdio>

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
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, ": %.1f s", frames / RETRACE_HZ);
    return counted(frames, "frame", "frames") + seconds;
}

std::string timing_lines(const PassTiming& timing, size_t text_length) {
    std::string lines = "text passes in: ";
    lines += text_length == 0 ? "no running text" : duration(timing.text_frames);
    lines += "\nband then empty: ";
    lines += timing.empty_frames == 0
                 ? "never; the pass ends with text in the band"
                 : duration(timing.empty_frames) + ", until the pass starts again or the program ends";
    char pass[96];
    std::snprintf(pass, sizeof pass, "\none pass: %s frames at %.3f Hz: %.1f s\n",
                  with_thousands(timing.pass_frames).c_str(), RETRACE_HZ,
                  timing.pass_frames / RETRACE_HZ);
    return lines + pass;
}

}  // namespace

std::string check_report(const Invitation& invitation) {
    std::string report;
    for (size_t t = 0; t < TITLE_COUNT; ++t)
        report += "title " + std::to_string(t + 1) + ": |" +
                  shown(centred_title(invitation.titles[t])) + "|\n";
    size_t length = invitation.text.size();
    report += "running text: " + counted(length, "character", "characters") + ", room for " +
              with_thousands(TEXT_WIDTH - length) + " more\n";
    return report + timing_lines(pass_timing(message_bytes(invitation), length), length);
}

}  // namespace invitation
