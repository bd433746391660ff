// Runs the intro on the scripted backend and keeps chosen frames.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "intro/driver.h"
#include "platform/scripted/scripted.h"

using Frame = std::vector<uint8_t>;

struct IntroRun {
    std::map<uint32_t, Frame> frames;  // taken at the end of each frame's pass
    scripted::RunResult result;
    Frame last;                        // the screen when the run ended
    std::vector<uint8_t> modes;
    uint32_t key_checks;
    bool key_still_waiting;
};

IntroRun run_intro(intro::EndPolicy policy, std::set<uint32_t> frames,
                   uint32_t key_at = 0, uint32_t stop_after = 0);
