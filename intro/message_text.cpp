// The invitation the scroller shows: three title lines, then the running
// text. Each run is closed by the code that says what happens next.
#include "intro/scroll_state.h"

// Every run's lengths are asserted below, so a stray character fails the
// build instead of shifting the titles and the end of the scroll.

// A title run: two spaces, the 26 characters stamped as the title line,
// eleven spaces.
#define TITLE_LEAD "  "
#define TITLE_TAIL "           "

#define TITLE_1 "QUILLFISH PRESENT MOTHBALL"
#define TITLE_2 "MELTDOWN  -  7-9 JULY 1995"
#define TITLE_3 "WELCOME TO GRIMSBURY HALL!"

#define RUN_1 TITLE_LEAD TITLE_1 TITLE_TAIL
#define RUN_2 TITLE_LEAD TITLE_2 TITLE_TAIL
#define RUN_3 TITLE_LEAD TITLE_3 TITLE_TAIL

// The running text: two spaces, the text, then 38 spaces that scroll all
// but its last two characters off the screen. ` is drawn as a pound sign.
#define TEXT_LEAD "  "
#define TEXT_TAIL "                                      "

#define TEXT \
    "Welcome to the invitation for the Mothball Meltdown, the " \
    "friendliest little PC party of the summer! Quillfish invite every " \
    "coder, pixel pusher, tracker and swapper to the old Drill Hall on " \
    "Tanner Street, Grimsbury, from Friday 7th to Sunday 9th July " \
    "1995. Doors open on Friday at 6pm. Entry is `5 at the door, or `3 " \
    "if you bring a working machine. Bring your PC, a VGA card, an " \
    "extension lead and a sleeping bag. We have power for 120 " \
    "machines, a big screen, a loud PA and a tea urn that never runs " \
    "dry. Competitions: 4K intro, 64K intro, PC demo, pixel graphics, " \
    "music (MOD/S3M) and wild, with cash prizes for the top three in " \
    "each! Entries close Saturday 8pm. No smoking, no warez! Greetings " \
    "fly out to Dozy Marmot, Nine Bad Spoons, Velcro Saints, Haddock " \
    "Industries, Tinfoil Hatters, Gumbo Legion, Quiet Lemming, " \
    "Sprocket & Pewter and Wobbly Jelly Crew. Hi to Flan Diego, " \
    "Okrabelle, Biscuit Jim, Voletron, Captain Teaspoon and Moxie " \
    "Pudding. Diskmag hugs to The Soggy Floppy, Paper Moth and the " \
    "Grimsbury Gazette, and waves to the pixelgossip-l and " \
    "tracker-natter mailing lists. Credits: code by Quillwort, glyphs " \
    "by Spindlecrab, text by Marrowby. See you in Grimsbury!!"

#define RUN_4 TEXT_LEAD TEXT TEXT_TAIL

// The literal's terminating NUL is the END_CODE.
#define MESSAGE RUN_1 "\x01" RUN_2 "\x02" RUN_3 "\x03" RUN_4

namespace intro {

static_assert(sizeof(TITLE_LEAD) - 1 == 2 && sizeof(TITLE_TAIL) - 1 == 11, "title padding");
static_assert(sizeof(TITLE_1) - 1 == 26, "title 1 must be 26 characters");
static_assert(sizeof(TITLE_2) - 1 == 26, "title 2 must be 26 characters");
static_assert(sizeof(TITLE_3) - 1 == 26, "title 3 must be 26 characters");
static_assert(sizeof(RUN_1) - 1 == 39 && sizeof(RUN_2) - 1 == 39 && sizeof(RUN_3) - 1 == 39,
              "title runs");
static_assert(sizeof(TEXT_LEAD) - 1 == 2 && sizeof(TEXT_TAIL) - 1 == 38, "text padding");
static_assert(sizeof(TEXT) - 1 == 1173, "running text must be 1173 characters");
static_assert(sizeof(RUN_4) - 1 == 1213, "text run");
static_assert(sizeof(MESSAGE) == MESSAGE_LENGTH, "message length");

const uint8_t MessageText[MESSAGE_LENGTH] = MESSAGE;

}  // namespace intro

#undef MESSAGE
#undef RUN_4
#undef TEXT
#undef TEXT_TAIL
#undef TEXT_LEAD
#undef RUN_3
#undef RUN_2
#undef RUN_1
#undef TITLE_3
#undef TITLE_2
#undef TITLE_1
#undef TITLE_TAIL
#undef TITLE_LEAD
