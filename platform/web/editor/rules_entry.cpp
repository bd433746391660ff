// The editor page's way into the invitation tool's own rules, compiled to
// WebAssembly: the page puts an invitation file's bytes (and, once, the
// built programs and pages) into buffers here and reads back what
// `invitation check` and `invitation make` would give for that file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "organiser/frame_png.h"
#include "organiser/invitation/check_summary.h"
#include "organiser/invitation/glyph_codes.h"
#include "organiser/invitation/invitation_file.h"
#include "organiser/invitation/message_layout.h"
#include "organiser/invitation/page_message.h"
#include "organiser/invitation/program_message.h"

#define EXPORT(name) extern "C" __attribute__((export_name(name)))

namespace {

// Fault lines name the file as `invitation check invitation.txt` would.
constexpr const char* FILE_NAME = "invitation.txt";
constexpr size_t FRAME_BYTES = 320 * 200;

// The built files, in the order of `Built`.
enum Built { SCRLOOP_COM, SCRONCE_COM, SCRLOOP_HTML, SCRONCE_HTML, BUILT_COUNT };

std::string file, answer;
std::string built[BUILT_COUNT];
uint8_t frame[FRAME_BYTES];
invitation::Invitation parsed;

// Glyph codes as the file writes them; one with no glyph (a fault's) as '?'.
std::string written(const std::string& codes) {
    std::string text;
    for (char c : codes) text += c == 0 ? "?" : invitation::written_form(static_cast<uint8_t>(c));
    return text;
}

}  // namespace

EXPORT("file_buffer") char* file_buffer(size_t size) {
    file.assign(size, '\0');
    return file.data();
}

EXPORT("built_buffer") char* built_buffer(int which, size_t size) {
    built[which].assign(size, '\0');
    return built[which].data();
}

EXPORT("frame_buffer") uint8_t* frame_buffer() { return frame; }

EXPORT("answer_data") const char* answer_data() { return answer.data(); }
EXPORT("answer_size") size_t answer_size() { return answer.size(); }

// Reads the file; the answer is what check prints on standard error.
EXPORT("check") size_t check() {
    parsed = invitation::read_invitation(file);
    answer = invitation::fault_lines(FILE_NAME, parsed);
    return parsed.faults.size();
}

// What check prints on standard output, for a file without faults.
EXPORT("summary") void summary() { answer = invitation::check_summary(parsed); }

// Title `t` (from 0) as it would be stamped, whatever its faults.
EXPORT("title_stamp") void title_stamp(size_t t) {
    const std::string& title = parsed.titles[t];
    answer = title.size() <= invitation::TITLE_WIDTH
                 ? written(invitation::centred_title(title))
                 : written(title);
}

EXPORT("text_length") size_t text_length() { return parsed.text.size(); }
EXPORT("text_limit") size_t text_limit() { return invitation::TEXT_WIDTH; }

// The message's 1,334 bytes, for a file without faults.
EXPORT("message") void message() {
    std::vector<uint8_t> bytes = invitation::message_bytes(parsed);
    answer.assign(bytes.begin(), bytes.end());
}

// Built file `which` with the message in place of its own, as make writes
// it; false when the built file does not hold exactly one message.
EXPORT("made") bool made(int which) {
    std::vector<uint8_t> message = invitation::message_bytes(parsed);
    answer = built[which];
    bool page = which == SCRLOOP_HTML || which == SCRONCE_HTML;
    return page ? invitation::replace_page_message(answer, message)
                : invitation::replace_message(answer, message);
}

// The frame buffer's picture as make's preview.png.
EXPORT("preview_png") void preview_png() { answer = png_of_frame(frame); }
