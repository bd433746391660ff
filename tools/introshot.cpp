// Runs the intro on the scripted backend and saves chosen frames:
//   introshot [--once] [--key-at F] --out DIR FRAME...
// DIR/frame-NNNNN.raw holds the 64,000 palette indices, DIR/frame-NNNNN.png
// the picture at 4:3. A frame is taken at the end of its pass through the
// loop, or just before the program leaves if it leaves in that frame.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "intro/driver.h"
#include "platform/scripted/scripted.h"
#include "tools/frame_image.h"

namespace {

struct Options {
    intro::EndPolicy policy = intro::LOOP;
    uint32_t key_at = 0;
    std::string out;
    // Sorted and without duplicates: a frame named twice is saved once, and the last element tells
    // main where the run can stop.
    std::set<uint32_t> frames;
};

// The scripted backend is given run_intro, which takes no arguments, so the policy reaches it
// through this variable. main must set it before the run.
intro::EndPolicy chosen_policy;
void run_intro() { intro::intro_main(chosen_policy); }

[[noreturn]] void usage() {
    std::fprintf(stderr, "usage: introshot [--once] [--key-at F] --out DIR FRAME...\n");
    std::exit(2);
}

uint32_t frame_number(const char* text) {
    char* end = nullptr;
    unsigned long n = std::strtoul(text, &end, 10);
    if (*text < '0' || *text > '9' || *end != '\0' || n == 0 || n > 99999) usage();
    return static_cast<uint32_t>(n);
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--once") {
            o.policy = intro::ONCE;
        } else if (a == "--key-at" && i + 1 < argc) {
            o.key_at = frame_number(argv[++i]);
        } else if (a == "--out" && i + 1 < argc) {
            o.out = argv[++i];
        } else {
            o.frames.insert(frame_number(argv[i]));
        }
    }
    if (o.out.empty() || o.frames.empty()) usage();
    return o;
}

void save(const Options& o, uint32_t frame) {
    if (!o.frames.count(frame)) return;
    char stem[32];
    std::snprintf(stem, sizeof stem, "/frame-%05u", static_cast<unsigned>(frame));
    const uint8_t* pixels = scripted::machine().display.pixels;
    if (!write_raw_frame(o.out + stem + ".raw", pixels) ||
        !write_png_frame(o.out + stem + ".png", pixels)) {
        std::fprintf(stderr, "introshot: cannot write %s%s.*\n", o.out.c_str(), stem);
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options o = parse(argc, argv);
    chosen_policy = o.policy;
    scripted::reset();
    scripted::Script script;
    script.key_at_frame = o.key_at;
    script.stop_after_frame = *o.frames.rbegin();
    script.on_frame_end = [&](uint32_t frame) { save(o, frame); };
    scripted::RunResult r = scripted::run(run_intro, script);
    if (r.outcome == scripted::Outcome::STOPPED) {
        std::printf("stopped after frame %u\n", static_cast<unsigned>(r.frame));
        return 0;
    }
    save(o, r.frame);
    std::printf("left in frame %u: video mode %02Xh, return code %u, key waiting: %s\n",
                static_cast<unsigned>(r.frame), scripted::machine().display.video_mode,
                r.return_code, scripted::key_waiting() ? "yes" : "no");
    return 0;
}
