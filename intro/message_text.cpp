// The invitation the scroller shows: three title runs, then the running
// text, each closed by the code that says what happens next. The build
// makes the runs from an invitation file (intro/invitation.txt, or the
// one -DINVITATION names), which it checks against the layout.
#include "intro/scroll_state.h"
#include "intro/message_runs.h"

namespace intro {

// The literal's terminating NUL is the END_CODE.
static_assert(sizeof(MESSAGE_RUNS) == MESSAGE_LENGTH, "message length");

const uint8_t MessageText[MESSAGE_LENGTH] = MESSAGE_RUNS;

}  // namespace intro
