/*
 * Runs the intro under a script, copying the 64000-byte screen at each wanted frame and once more
 * after the run.
 */
#include "tests/support/intro_run.h"

#include "platform/common/frame_memory.h"

namespace {

intro::EndPolicy run_policy;
void entry() { intro::intro_main(run_policy); }

Frame screen() {
    const uint8_t* p = model::frame_pixels();
    return Frame(p, p + 64000);
}

}  // namespace

IntroRun run_intro(intro::EndPolicy policy, std::set<uint32_t> frames, uint32_t key_at,
                   uint32_t stop_after) {
    IntroRun run;
    // entry() takes no arguments, so the policy reaches it through run_policy.
    run_policy = policy;
    scripted::reset();
    scripted::Script script;
    script.key_at_frame = key_at;
    // With stop_after 0 the largest wanted frame ends the run, so frames must then not be empty.
    script.stop_after_frame = stop_after ? stop_after : *frames.rbegin();
    script.on_frame_end = [&](uint32_t f) {
        if (frames.count(f)) run.frames[f] = screen();
    };
    run.result = scripted::run(entry, script);
    run.last = screen();
    run.modes = scripted::machine().display.mode_history;
    run.key_checks = scripted::machine().key_checks;
    run.key_still_waiting = scripted::key_waiting();
    return run;
}
