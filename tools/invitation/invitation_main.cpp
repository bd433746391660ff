// Makes the scroller show your own invitation:
//   invitation check FILE      checks FILE and shows what the scroller will show
//   invitation make FILE DIR   writes the programs with FILE's message into DIR
// The made programs are the built ones with their 1,334 message bytes
// replaced, so no compiler is needed.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/invitation/glyph_codes.h"
#include "tools/invitation/load_invitation.h"
#include "tools/invitation/message_layout.h"
#include "tools/invitation/output_set.h"
#include "tools/invitation/preview.h"
#include "tools/invitation/program_message.h"

namespace {

using invitation::Invitation;

constexpr const char* PROGRAM = "invitation";
// Only the duration that check prints uses these two values: 10665 / 70.086 gives 152.2 s,
// whatever the message says.
constexpr unsigned PASS_FRAMES = 10665;
constexpr double RETRACE_HZ = 70.086;
// Each name serves twice: as the built file to read and as the file to write. make also pairs this
// array with its images by index, so both must keep the same order. The usage text and the preview
// line spell their names out separately.
const char* const MADE_PROGRAMS[] = {"SCRLOOP.COM", "SCRONCE.COM"};

// Hands status back so that main can print the help and set the exit code in one return: 0 on
// stdout when help was asked for, 2 on stderr for a wrong command line.
int usage(std::FILE* to, int status) {
    std::fprintf(to,
                 "usage: invitation check FILE\n"
                 "       invitation make FILE DIR\n"
                 "check shows the title lines and the running text's length;\n"
                 "make writes SCRLOOP.COM, SCRONCE.COM and preview.png into DIR.\n");
    return status;
}

// Turns glyph codes back into typed text, one code at a time. The cast keeps codes above 127
// positive where char is signed.
std::string shown(const std::string& codes) {
    std::string text;
    for (char c : codes) text += invitation::written_form(static_cast<uint8_t>(c));
    return text;
}

int check(const std::string& path) {
    Invitation parsed;
    if (!invitation::load_invitation(PROGRAM, path, parsed)) return 1;
    for (size_t t = 0; t < invitation::TITLE_COUNT; ++t) {
        std::printf("title %zu: |%s|\n", t + 1,
                    shown(invitation::centred_title(parsed.titles[t])).c_str());
    }
    size_t length = parsed.text.size();
    // The subtraction is unsigned, so it relies on the loaded text being at most TEXT_WIDTH long;
    // a longer one would wrap to a huge number.
    std::printf("running text: %s characters, room for %s more\n",
                invitation::with_thousands(length).c_str(),
                invitation::with_thousands(invitation::TEXT_WIDTH - length).c_str());
    std::printf("one pass: %s frames at %.3f Hz: %.1f s\n",
                invitation::with_thousands(PASS_FRAMES).c_str(), RETRACE_HZ,
                PASS_FRAMES / RETRACE_HZ);
    return 0;
}

std::string directory_of_executable() {
    std::string path(4096, '\0');
    // readlink adds no terminating NUL and returns the length, hence the resize below. If it
    // fails, the current directory stands in.
    ssize_t n = readlink("/proc/self/exe", &path[0], path.size());
    if (n <= 0) return ".";
    path.resize(static_cast<size_t>(n));
    return path.substr(0, path.rfind('/'));
}

// An installed tree keeps the built programs in INSTALLED_PROGRAMS_DIR
// (relative to the executable); the build tree in dos/ beside bin/.
std::vector<std::string> program_directories() {
    std::string here = directory_of_executable();
    // INSTALLED_PROGRAMS_DIR must be a string literal, since it is joined to "/" at compile time.
    // The installed place is tried first.
    return {here + "/" INSTALLED_PROGRAMS_DIR, here + "/../dos"};
}

// Appends to image, so the caller must pass it empty. A file that won't open sends the search to
// the next directory, but a read error ends it, even if another copy exists.
bool read_built_program(const std::string& name, std::string& image) {
    std::string looked;
    for (const std::string& dir : program_directories()) {
        std::FILE* f = std::fopen((dir + "/" + name).c_str(), "rb");
        if (!f) {
            looked += (looked.empty() ? "" : ", ") + dir;
            continue;
        }
        char block[4096];
        size_t got;
        while ((got = std::fread(block, 1, sizeof block, f)) > 0) image.append(block, got);
        // fread returns 0 both at the end and on an error, so ferror tells them apart, and it must
        // be asked before fclose.
        bool ok = !std::ferror(f);
        std::fclose(f);
        if (ok) return true;
        std::fprintf(stderr, "%s: cannot read '%s/%s'\n", PROGRAM, dir.c_str(), name.c_str());
        return false;
    }
    std::fprintf(stderr, "%s: no built %s in %s\n", PROGRAM, name.c_str(), looked.c_str());
    return false;
}

bool made_program(const std::string& name, const std::vector<uint8_t>& message,
                  std::string& image) {
    if (!read_built_program(name, image)) return false;
    if (invitation::replace_message(image, message)) return true;
    std::fprintf(stderr, "%s: the built %s does not hold exactly one message\n", PROGRAM,
                 name.c_str());
    return false;
}

// Both images are complete in memory before the output set is opened, so a missing or unsuitable
// built program ends the run before any output starts.
int make(const std::string& path, const std::string& directory) {
    Invitation parsed;
    if (!invitation::load_invitation(PROGRAM, path, parsed)) return 1;
    std::vector<uint8_t> message = invitation::message_bytes(parsed);
    std::vector<std::string> images;
    for (const char* name : MADE_PROGRAMS) {
        images.emplace_back();
        if (!made_program(name, message, images.back())) return 1;
    }
    invitation::OutputSet out(directory);
    std::string error;
    // From here ok carries the first failure forward: later steps are skipped, error keeps that
    // step's text, and commit runs only when both programs and the preview were added.
    bool ok = out.open(error);
    for (size_t i = 0; ok && i < images.size(); ++i)
        ok = out.add_bytes(MADE_PROGRAMS[i], images[i], error);
    ok = ok && out.add("preview.png", [&](const std::string& preview_path) {
        return invitation::write_preview(preview_path, message);
    }, error);
    ok = ok && out.commit(error);
    if (!ok) {
        std::fprintf(stderr, "%s: %s; nothing written\n", PROGRAM, error.c_str());
        return 1;
    }
    for (size_t i = 0; i < images.size(); ++i)
        std::printf("%s (%s bytes)\n", out.path_of(MADE_PROGRAMS[i]).c_str(),
                    invitation::with_thousands(images[i].size()).c_str());
    std::printf("%s (frame %u)\n", out.path_of("preview.png").c_str(), invitation::PREVIEW_FRAME);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) return usage(stdout, 0);
    if (args.size() == 2 && args[0] == "check") return check(args[1]);
    if (args.size() == 3 && args[0] == "make") return make(args[1], args[2]);
    return usage(stderr, 2);
}
