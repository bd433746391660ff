// Somewhere the host shows the frame buffer and hears the keyboard: a window
// or the terminal.
#pragma once

#include <cstdint>

namespace host {

class View {
public:
    virtual ~View() = default;
    // Shows the 320 x 200 palette indices as they stand now.
    virtual void present(const uint8_t* pixels) = 0;
    // Takes in what the user has done since the last call.
    virtual void pump_events() = 0;
    // Once a keystroke has been seen it stays waiting: nothing reads it.
    virtual bool keystroke_waiting() = 0;
};

}  // namespace host
