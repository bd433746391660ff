/*
 * Recognises a message by its structure alone and overwrites it in place. Every offset of the
 * image is tried, and replacement goes ahead only when a single one fits, so the image keeps its
 * size.
 */
#include "organiser/invitation/program_message.h"

#include <algorithm>

#include "intro/scroll_state.h"

namespace invitation {
namespace {

uint8_t code_expected_at(size_t i) {
    switch (i) {
        case 39: return intro::TITLE_CODE_1;
        case 79: return intro::TITLE_CODE_2;
        case 119: return intro::TITLE_CODE_3;
        case intro::MESSAGE_LENGTH - 1: return intro::END_CODE;
        // 0xFF stands for any code from 32 to 126, so none of the four fixed codes may itself be
        // 0xFF.
        default: return 0xFF;
    }
}

bool holds_message_at(const std::string& image, size_t at) {
    for (size_t i = 0; i < intro::MESSAGE_LENGTH; ++i) {
        uint8_t b = image[at + i], code = code_expected_at(i);
        bool fits = code == 0xFF ? b >= 32 && b <= 126 : b == code;
        if (!fits) return false;
    }
    return true;
}

std::vector<size_t> places_of_message(const std::string& image) {
    std::vector<size_t> places;
    // Adding on the left keeps an image shorter than a message from wrapping the unsigned size
    // below zero.
    for (size_t at = 0; at + intro::MESSAGE_LENGTH <= image.size(); ++at)
        if (holds_message_at(image, at)) places.push_back(at);
    return places;
}

}  // namespace

size_t message_places(const std::string& image) { return places_of_message(image).size(); }

bool replace_message(std::string& image, const std::vector<uint8_t>& message) {
    std::vector<size_t> places = places_of_message(image);
    if (places.size() != 1 || message.size() != intro::MESSAGE_LENGTH) return false;
    std::copy(message.begin(), message.end(), image.begin() + places[0]);
    return true;
}

}  // namespace invitation
