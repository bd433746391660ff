#include "organiser/loaded_message.h"

#include <cstring>

#include "intro/message_runs.h"
#include "intro/scroll_state.h"

// MessageText is an alias of this array: the intro reads whatever a tool
// put here, and the tool writes through a name that is not const.
extern "C" uint8_t loaded_message_bytes[intro::MESSAGE_LENGTH];
uint8_t loaded_message_bytes[intro::MESSAGE_LENGTH] = MESSAGE_RUNS;

namespace intro {
extern const uint8_t MessageText[MESSAGE_LENGTH] __attribute__((alias("loaded_message_bytes")));
}

void load_message(const std::vector<uint8_t>& message) {
    if (message.size() == intro::MESSAGE_LENGTH)
        std::memcpy(loaded_message_bytes, message.data(), intro::MESSAGE_LENGTH);
}
