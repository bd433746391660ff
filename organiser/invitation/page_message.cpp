/*
 * Finds and overwrites the message a web page carries as base64. message_blocks walks the page run
 * by run, and a run counts only when its length is exact and its decoded bytes pass
 * message_places. The page is changed just when one such run is found.
 */
#include "organiser/invitation/page_message.h"

#include <cstring>

#include "intro/scroll_state.h"
#include "organiser/invitation/base64.h"
#include "organiser/invitation/program_message.h"

namespace invitation {
namespace {

// 1,334 bytes take 445 groups of four digits.
constexpr size_t BLOCK_LENGTH = (intro::MESSAGE_LENGTH + 2) / 3 * 4;

// strchr also matches the terminating null of its string, so a null byte in the page has to be
// ruled out first.
bool is_base64_digit(char c) { return c != '\0' && std::strchr(
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=", c) != nullptr; }

bool is_message_block(const std::string& text) {
    std::string bytes;
    // With exactly MESSAGE_LENGTH bytes only offset 0 can fit, so the count is 0 or 1.
    return base64_decoded(text, bytes) && bytes.size() == intro::MESSAGE_LENGTH &&
           message_places(bytes) == 1;
}

// Where each run of base64 digits that holds a message starts.
std::vector<size_t> message_blocks(const std::string& page) {
    std::vector<size_t> blocks;
    for (size_t at = 0; at < page.size();) {
        size_t end = at;
        while (end < page.size() && is_base64_digit(page[end])) ++end;
        if (end - at == BLOCK_LENGTH && is_message_block(page.substr(at, BLOCK_LENGTH)))
            blocks.push_back(at);
        // A whole run is skipped at once, so a longer run is never searched for a block inside it.
        at = end == at ? at + 1 : end;
    }
    return blocks;
}

}  // namespace

bool replace_page_message(std::string& page, const std::vector<uint8_t>& message) {
    std::vector<size_t> blocks = message_blocks(page);
    if (blocks.size() != 1 || message.size() != intro::MESSAGE_LENGTH) return false;
    page.replace(blocks[0], BLOCK_LENGTH,
                 base64_encoded(std::string(message.begin(), message.end())));
    return true;
}

}  // namespace invitation
