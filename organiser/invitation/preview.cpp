/*
 * Renders one still of the intro by running it on the scripted backend with the given message
 * loaded. The message has to be in place before the run starts, and the picture is copied out by a
 * callback during the run.
 */
#include "organiser/invitation/preview.h"

#include <cstring>

#include "intro/driver.h"
#include "platform/common/frame_memory.h"
#include "platform/scripted/scripted.h"
#include "platform/services.h"
#include "organiser/frame_image.h"
#include "organiser/loaded_message.h"

namespace invitation {
namespace {

void run_scrloop() { intro::intro_main(intro::LOOP); }

}  // namespace

std::string preview_png(const std::vector<uint8_t>& message) {
    load_message(message);
    scripted::reset();
    scripted::Script script;
    script.stop_after_frame = PREVIEW_FRAME;
    uint8_t picture[platform::FRAME_BYTES];
    bool taken = false;
    script.on_frame_end = [&](uint32_t frame) {
        if (frame != PREVIEW_FRAME) return;
        std::memcpy(picture, model::frame_pixels(), sizeof picture);
        taken = true;
    };
    scripted::run(run_scrloop, script);
    // If the run ends before PREVIEW_FRAME, the buffer was never filled, so it is not encoded.
    return taken ? png_frame(picture) : "";
}

}  // namespace invitation
