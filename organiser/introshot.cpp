// Runs the intro on the scripted backend and saves chosen frames:
//   introshot [--once] [--key-at F] [--invitation FILE] --out DIR FRAME...
//   introshot --help | --version
// DIR/frame-NNNNN.raw holds the 64,000 palette indices, DIR/frame-NNNNN.png
// the picture at 4:3. A frame is taken at the end of its pass through the
// loop, or just before the program leaves if it leaves in that frame.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "intro/driver.h"
#include "platform/common/frame_memory.h"
#include "platform/common/frame_run.h"
#include "platform/scripted/scripted.h"
#include "organiser/frame_image.h"
#include "organiser/invitation/load_invitation.h"
#include "organiser/invitation/message_layout.h"
#include "organiser/loaded_message.h"
#include "organiser/whole_file.h"

namespace {

constexpr char USAGE[] =
    "usage: introshot [--once] [--key-at F] [--invitation FILE] --out DIR FRAME...\n"
    "  FRAME, F: frame numbers from 1 to 99999; frame 1 is the first frame step.\n"
    "  Writes DIR/frame-NNNNN.raw and .png for each FRAME; a frame after the\n"
    "  program has left cannot be written, and the exit status is then 1.\n";

constexpr char HELP[] =
    "Runs the scroller on a scripted machine and saves chosen frames.\n"
    "  --once             run scronce (the default is scrloop)\n"
    "  --key-at F         a key is pressed in frame F\n"
    "  --invitation FILE  show FILE's invitation instead of the built one\n"
    "  --out DIR          write the frames into DIR, made if it does not exist\n"
    "  --help, --version  this text; the version\n"
    "See introshot(1).\n";

// What the command line asked for. A key_at of 0 means that no --key-at was given, as valid frame
// numbers start at 1.
struct Options {
    intro::EndPolicy policy = intro::LOOP;
    uint32_t key_at = 0;
    std::string out;
    std::string invitation;  // empty: the built message
    // Sorted and without duplicates: the arguments 9 3 9 give 3 and 9. The end of the run and the
    // list of missed frames both rely on this order.
    std::set<uint32_t> frames;
};

// Standard output written out; false, said on standard error, if not.
bool finished_output() {
    // The flush catches a failure in what is still buffered, and ferror one from an earlier write.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    std::fprintf(stderr, "introshot: cannot write to standard output: %s\n", std::strerror(errno));
    return false;
}

// run_intro is handed over as a function without arguments, so the policy reaches it through this
// variable, which main must set before the run.
intro::EndPolicy chosen_policy;
void run_intro() { intro::intro_main(chosen_policy); }

// Exit status 2 marks a wrong command line; failures while working exit with 1.
[[noreturn]] void bad_arguments(const std::string& reason) {
    std::fprintf(stderr, "introshot: %s\n%s", reason.c_str(), USAGE);
    std::exit(2);
}

uint32_t frame_number(const std::string& text, const char* what) {
    uint32_t frame = 0;
    switch (frame_run::parse_frame_number(text, &frame)) {
    case frame_run::FrameNumber::VALID: break;
    // Neither error case needs a break, because bad_arguments does not return.
    case frame_run::FrameNumber::NOT_A_NUMBER:
        bad_arguments(std::string(what) + " \"" + text + "\" is not a number");
    case frame_run::FrameNumber::OUT_OF_RANGE:
        bad_arguments(std::string(what) + " " + text + " is out of range: frames run from 1 to " +
                      std::to_string(frame_run::LAST_FRAME));
    }
    return frame;
}

// The value after an option, which must not look like another option.
std::string value_of(int argc, char** argv, int* i, const char* needed) {
    // With "--out --once" this reports a missing value instead of taking "--once" as a directory.
    // A value with a single dash is accepted, and so is an empty one, which the callers that take
    // names refuse themselves.
    if (*i + 1 >= argc || std::strncmp(argv[*i + 1], "--", 2) == 0)
        bad_arguments(std::string(argv[*i]) + " needs " + needed);
    // Moves the caller's index on, so that the loop in parse does not read the value again as a
    // frame.
    return argv[++*i];
}

Options parse(int argc, char** argv) {
    Options o;
    bool key_given = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help") {
            std::printf("%s%s", USAGE, HELP);
            // Help and version are answered as soon as they are met: a mistake before them is
            // still reported, one after them is not looked at.
            std::exit(finished_output() ? 0 : 1);
        } else if (a == "--version") {
            std::printf("introshot " PACKAGE_VERSION "\n");
            std::exit(finished_output() ? 0 : 1);
        } else if (a == "--once") {
            o.policy = intro::ONCE;
        } else if (a == "--key-at") {
            if (key_given) bad_arguments("--key-at is given twice");
            o.key_at = frame_number(value_of(argc, argv, &i, "a frame number"), "--key-at frame");
            key_given = true;
        } else if (a == "--out") {
            if (!o.out.empty()) bad_arguments("--out is given twice");
            o.out = value_of(argc, argv, &i, "a directory");
            // An empty name must be refused, since an empty string is how the rest of the code
            // tells that the option was not given.
            if (o.out.empty()) bad_arguments("--out needs a directory, not an empty name");
        } else if (a == "--invitation") {
            if (!o.invitation.empty()) bad_arguments("--invitation is given twice");
            o.invitation = value_of(argc, argv, &i, "a file");
            if (o.invitation.empty()) bad_arguments("--invitation needs a file, not an empty name");
        } else if (a.size() > 1 && a[0] == '-') {
            // This catches "-5" as well, which is therefore called an unknown option and not a
            // frame out of range. A lone "-" goes on to frame_number.
            bad_arguments("unknown option " + a);
        } else {
            o.frames.insert(frame_number(a, "frame"));
        }
    }
    if (o.out.empty()) bad_arguments("no output directory: give --out DIR");
    if (o.frames.empty()) bad_arguments("no frame to capture: give at least one FRAME");
    return o;
}

// Called at the end of each frame and once more by main if the program leaves, so it returns at
// once for frames nobody asked for. A failure ends the whole tool with status 1; frames saved
// earlier stay on disk.
void save(const Options& o, uint32_t frame) {
    if (!o.frames.count(frame)) return;
    const uint8_t* pixels = model::frame_pixels();
    std::string error;
    // Encoded before anything is written, so a failed encoding leaves neither file of this frame
    // behind.
    std::string png = png_frame(pixels);
    if (png.empty()) {
        std::fprintf(stderr, "introshot: cannot encode frame %u as PNG\n", static_cast<unsigned>(frame));
        std::exit(1);
    }
    // The .raw file goes first, and if it fails the .png is not tried; error then holds the reason
    // of the one that failed.
    if (!write_whole_file(o.out + frame_run::frame_file(frame, ".raw"), raw_frame(pixels), error) ||
        !write_whole_file(o.out + frame_run::frame_file(frame, ".png"), png, error)) {
        std::fprintf(stderr, "introshot: %s\n", error.c_str());
        std::exit(1);
    }
}

// Frames asked for after the one the program left in were never reached.
bool report_frames_after(const Options& o, uint32_t left_in) {
    std::string missed;
    // upper_bound starts strictly after left_in, because main has already saved that frame. With
    // frames 5, 40 and 90 and a program that left in frame 40, only 90 is listed.
    for (auto f = o.frames.upper_bound(left_in); f != o.frames.end(); ++f)
        missed += (missed.empty() ? "" : ", ") + std::to_string(*f);
    if (missed.empty()) return false;
    // A comma in the list means more than one number, which decides between "frame" and "frames".
    std::fprintf(stderr, "introshot: not written, as the program left in frame %u: frame%s %s\n",
                 static_cast<unsigned>(left_in), missed.find(',') == std::string::npos ? "" : "s",
                 missed.c_str());
    return true;
}

// The scroller shows the message of an invitation file instead of the built one.
void load_invitation_file(const std::string& path) {
    invitation::Invitation parsed;
    if (!invitation::load_invitation("introshot", path, parsed)) std::exit(1);
    load_message(invitation::message_bytes(parsed));
}

}  // namespace

int main(int argc, char** argv) {
    Options o = parse(argc, argv);
    chosen_policy = o.policy;
    // The invitation is loaded before the directory is made, so a bad file ends the tool without
    // leaving a new directory.
    if (!o.invitation.empty()) load_invitation_file(o.invitation);
    std::string error;
    if (!make_directory(o.out, error)) {
        std::fprintf(stderr, "introshot: %s\n", error.c_str());
        return 1;
    }
    scripted::reset();
    scripted::Script script;
    script.key_at_frame = o.key_at;
    // The run need go no further than the highest frame asked for. parse refuses an empty set, so
    // rbegin is valid here.
    script.stop_after_frame = *o.frames.rbegin();
    // The callback holds a reference to o, which lives in main until after the run.
    script.on_frame_end = [&](uint32_t frame) { save(o, frame); };
    scripted::RunResult r = scripted::run(run_intro, script);
    // The script's limit ended the run, not the program, so there are no later frames to report as
    // missed.
    if (r.outcome == scripted::Outcome::STOPPED) {
        std::printf("%s\n", frame_run::stopped_line(r.frame).c_str());
        return finished_output() ? 0 : 1;
    }
    // The frame the program left in did not reach its end, so the callback has not saved it. This
    // has to come before report_frames_after, which counts it as written.
    save(o, r.frame);
    std::printf("%s\n", frame_run::left_in_frame_line(r.frame,
                                                      scripted::machine().display.video_mode,
                                                      r.return_code, scripted::key_waiting())
                            .c_str());
    bool missed = report_frames_after(o, r.frame);
    // finished_output stands first so that the line above is flushed and checked even when frames
    // were missed.
    return finished_output() && !missed ? 0 : 1;
}
