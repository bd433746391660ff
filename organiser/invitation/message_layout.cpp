/*
 * Lays out an invitation's titles and text as the fixed-length byte message of the scroller.
 * Padding gives each part its full width, so every code lands at the same offset whatever the
 * wording.
 */
#include "organiser/invitation/message_layout.h"

#include "intro/scroll_state.h"

namespace invitation {
namespace {

constexpr size_t TITLE_LEAD = 2, TITLE_TAIL = 11;
constexpr size_t TEXT_LEAD = 2, TEXT_TAIL = 38;
// Ties the header's literal offset to these widths: 3 * (2 + 26 + 11 + 1) + 2 = 122.
static_assert(TEXT_START == TITLE_COUNT * (TITLE_LEAD + TITLE_WIDTH + TITLE_TAIL + 1) + TEXT_LEAD);
constexpr uint8_t TITLE_CODES[TITLE_COUNT] = {intro::TITLE_CODE_1, intro::TITLE_CODE_2,
                                              intro::TITLE_CODE_3};

void append(std::vector<uint8_t>& message, const std::string& codes) {
    message.insert(message.end(), codes.begin(), codes.end());
}

}  // namespace

std::string centred_title(const std::string& title) {
    // The title must not exceed TITLE_WIDTH, or the unsigned subtraction wraps. A title of 5 gets
    // 10 spaces before and 11 after.
    size_t before = (TITLE_WIDTH - title.size()) / 2;
    std::string line(before, ' ');
    line += title;
    line.resize(TITLE_WIDTH, ' ');
    return line;
}

std::vector<uint8_t> message_bytes(const Invitation& invitation) {
    std::vector<uint8_t> message;
    for (size_t t = 0; t < TITLE_COUNT; ++t) {
        append(message, std::string(TITLE_LEAD, ' ') + centred_title(invitation.titles[t]) +
                            std::string(TITLE_TAIL, ' '));
        message.push_back(TITLE_CODES[t]);
    }
    std::string text = invitation.text;
    // Pads short text, but would also cut longer text without notice.
    text.resize(TEXT_WIDTH, ' ');
    append(message, std::string(TEXT_LEAD, ' ') + text + std::string(TEXT_TAIL, ' '));
    message.push_back(intro::END_CODE);
    return message;
}

}  // namespace invitation
