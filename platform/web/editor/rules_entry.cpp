// The editor page's way into the invitation tool's own rules, compiled to
// WebAssembly: the page puts an invitation file's bytes (and, once, the
// built programs and pages) into buffers here and reads back what
// `invitation check` and `invitation make` would give for that file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "built_digests.h"
#include "organiser/frame_image.h"
#include "organiser/invitation/check_report.h"
#include "organiser/invitation/glyph_codes.h"
#include "organiser/invitation/invitation_file.h"
#include "organiser/invitation/made_product.h"
#include "organiser/invitation/message_layout.h"
#include "organiser/invitation/text_lines.h"

#define EXPORT(name) extern "C" __attribute__((export_name(name)))

namespace {

using invitation::PRODUCTS;

// Fault lines name the file as `invitation check invitation.txt` would.
constexpr const char* FILE_NAME = "invitation.txt";
constexpr size_t FRAME_BYTES = 320 * 200;
constexpr size_t PRODUCT_COUNT = sizeof PRODUCTS / sizeof PRODUCTS[0];

// What this build made, known by these digests as the tool knows them.
struct Recorded {
    const char* name;
    const char* digest;
};
const Recorded RECORDED[] = {BUILT_DIGESTS{nullptr, nullptr}};

std::string file, answer;
std::string built[PRODUCT_COUNT];
uint8_t frame[FRAME_BYTES];
// The file checked, and the form's own file, which the stamps and the
// text's length show.
invitation::Invitation parsed, form;

std::string recorded_digest(const std::string& name) {
    for (const Recorded* r = RECORDED; r->name; ++r)
        if (name == r->name) return r->digest;
    return "";
}

// Glyph codes as the file writes them; one with no glyph (a fault's) as '?'.
std::string written(const std::string& codes) {
    std::string text;
    for (char c : codes) text += c == 0 ? "?" : invitation::written_form(static_cast<uint8_t>(c));
    return text;
}

}  // namespace

EXPORT("file_buffer") char* file_buffer(size_t size) {
    file.assign(size, '\0');
    return &file[0];
}

// Buffer `which` for the built file of PRODUCTS[which].
EXPORT("built_buffer") char* built_buffer(size_t which, size_t size) {
    built[which].assign(size, '\0');
    return &built[which][0];
}

EXPORT("frame_buffer") uint8_t* frame_buffer() { return frame; }

EXPORT("answer_data") const char* answer_data() { return answer.data(); }
EXPORT("answer_size") size_t answer_size() { return answer.size(); }

// A file longer than this is refused with its size; only this much of it
// plus one byte need be in the file buffer.
EXPORT("file_limit") size_t file_limit() { return invitation::FILE_LIMIT; }

// Reads the file of `whole_size` bytes; the answer is what check prints on
// standard error, and the result how many faults it found.
EXPORT("check") size_t check(double whole_size) {
    if (whole_size > file.size()) {
        parsed = {};
        parsed.faults.push_back({0, 0, invitation::size_fault(static_cast<uint64_t>(whole_size), true)});
    } else {
        parsed = invitation::read_invitation(file);
    }
    answer = invitation::fault_listing(FILE_NAME, parsed.faults);
    return parsed.faults.size();
}

// The file's lines as the form shows them, each ended by LF: the
// characters check reads, a byte that is not UTF-8 as U+FFFD. False, with
// the file checked, for one that check refuses whole (its size or its
// encoding: a fault of no line, listed first).
EXPORT("form_lines") bool form_lines(double whole_size) {
    check(whole_size);
    if (!parsed.faults.empty() && parsed.faults[0].line == 0) return false;
    answer.clear();
    for (const invitation::Line& line : invitation::text_lines(file)) {
        for (const invitation::Character& c : line)
            answer += invitation::utf8(c.invalid_byte ? 0xFFFD : c.code_point);
        answer += '\n';
    }
    return true;
}

// Reads the form's own file, whatever its size: its titles and text are
// shown also while the file checked is refused.
EXPORT("read_form") void read_form() { form = invitation::read_invitation(file, SIZE_MAX); }

// What check prints on standard output, for a file without faults.
EXPORT("summary") void summary() { answer = invitation::check_report(parsed); }

// The form's title `t` (from 0) as it would be stamped, whatever its faults.
EXPORT("title_stamp") void title_stamp(size_t t) {
    const std::string& title = form.titles[t];
    answer = written(title.size() <= invitation::TITLE_WIDTH ? invitation::centred_title(title) : title);
}

EXPORT("text_length") size_t text_length() { return form.text.size(); }
EXPORT("text_limit") size_t text_limit() { return invitation::TEXT_WIDTH; }

// The message's 1,334 bytes, for a file without faults.
EXPORT("message") void message() {
    std::vector<uint8_t> bytes = invitation::message_bytes(parsed);
    answer.assign(bytes.begin(), bytes.end());
}

// PRODUCTS[which] as make writes it, for a file without faults; false
// with the reason as the answer when the built file is not this build's.
EXPORT("made") bool made(size_t which) {
    std::string fault;
    const invitation::Product& product = PRODUCTS[which];
    if (invitation::made_product(product, built[which], recorded_digest(product.name), parsed,
                                 answer, fault))
        return true;
    answer = fault;
    return false;
}

// The frame buffer's picture as make's preview.png.
EXPORT("preview_png") void preview_png() { answer = png_frame(frame); }
