// Makes the scroller show your own invitation:
//   invitation check FILE                      checks FILE and shows what the scroller will show
//   invitation make [--programs DIR] FILE OUT  writes the programs with FILE's message into OUT
//   invitation video [--program P] [--rate R] FILE OUT.mp4
//                                              writes a video of the made program's frames
// The made programs are the built ones with their 1,334 message bytes
// replaced, so no compiler is needed.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "organiser/invitation/built_programs.h"
#include "organiser/invitation/check_report.h"
#include "organiser/invitation/load_invitation.h"
#include "organiser/invitation/made_product.h"
#include "organiser/invitation/message_layout.h"
#include "organiser/invitation/output_set.h"
#include "organiser/invitation/preview.h"
#include "organiser/invitation/signal_hold.h"
#include "organiser/video/invitation_video.h"

namespace {

using invitation::Invitation;

constexpr const char* PROGRAM = "invitation";

constexpr char USAGE[] =
    "usage: invitation check FILE\n"
    "       invitation make [--programs DIR] FILE OUT\n"
    "       invitation video [--program scronce|scrloop] [--rate 60|70] FILE OUT.mp4\n"
    "       invitation --help | --version\n";

constexpr char HELP[] =
    "check shows the title lines, the running text's length and how long the\n"
    "message takes; make writes SCRLOOP.COM, SCRONCE.COM, scrloop.html,\n"
    "scronce.html and preview.png into OUT, all of them or none. FILE - is\n"
    "standard input. --programs DIR takes the built programs and pages from DIR.\n"
    "video writes one pass of the made program as an MP4 video (H.264,\n"
    "1600 x 1200, by ffmpeg): scronce (the default) or scrloop, each of its\n"
    "frames shown once, at 60 fps (the default) or at the VGA's 70.086 Hz.\n"
    "\n"
    "The file, in UTF-8:\n"
    "  lines 1 to 3  the title lines, at most 26 characters each\n"
    "  line 4        empty\n"
    "  lines 5 ...   the running text, at most 1,173 characters once the lines\n"
    "                are joined with one space\n"
    "Characters: the printable ASCII ones but ` (backquote), and the pound\n"
    "sign £. See invitation(1).\n";

// Standard output written out; false, said on standard error, if not,
// with `done` (what the run did all the same) after the reason.
bool finished_output(const std::string& done = "") {
    // Output is buffered, so a full disk may show up at the flush; ferror catches a write that
    // failed earlier.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    std::fprintf(stderr, "%s: cannot write to standard output: %s%s\n", PROGRAM,
                 std::strerror(errno), done.empty() ? "" : ("; " + done).c_str());
    return false;
}

int usage(int status) {
    // A non-zero status marks a mistake in the command line: the short usage goes to standard
    // error and the status comes back for main to return. Status 0 prints the help as the run's
    // output, and gives 1 if that cannot be written.
    if (status != 0) {
        std::fputs(USAGE, stderr);
        return status;
    }
    std::printf("%s\n%s", USAGE, HELP);
    return finished_output() ? 0 : 1;
}

int check(const std::string& path) {
    if (path == "--help" || path == "-h") return usage(0);
    // A lone - stands for standard input, so it takes two characters or more to be an option.
    if (path.size() > 1 && path[0] == '-') {
        std::fprintf(stderr, "%s: unknown option %s\n", PROGRAM, path.c_str());
        return usage(2);
    }
    Invitation parsed;
    if (!invitation::load_invitation(PROGRAM, path, parsed)) return 1;
    std::fputs(invitation::check_report(parsed).c_str(), stdout);
    return finished_output() ? 0 : 1;
}

// One finished file in memory, waiting for land to write it.
struct Made {
    std::string name;
    std::string bytes;
};

// A built program or page made over, or false with the reason said.
invitation::ReadResult made_file(const std::vector<std::string>& folders,
                                 const invitation::Product& product, const Invitation& parsed,
                                 std::string& made) {
    invitation::BuiltFile built = invitation::read_built_file(folders, product.name);
    bool page = product.kind == invitation::ProductKind::PAGE;
    if (built.result == invitation::ReadResult::NOT_FOUND) {
        // A missing page is not reported here: made_files decides whether the build simply has no
        // pages.
        if (!page)
            std::fprintf(stderr, "%s: no built %s in %s\n", PROGRAM, product.name, built.searched.c_str());
        return built.result;
    }
    if (built.result == invitation::ReadResult::FAILED) {
        std::fprintf(stderr, "%s: %s\n", PROGRAM, built.error.c_str());
        return built.result;
    }
    std::string fault;
    if (invitation::made_product(product, built.bytes, invitation::recorded_digest(product.name),
                                 parsed, made, fault))
        return built.result;
    std::fprintf(stderr, "%s: %s: %s\n", PROGRAM, built.path.c_str(), fault.c_str());
    return invitation::ReadResult::FAILED;
}

// Every product, or false. A build without web pages makes the rest.
bool made_files(const std::vector<std::string>& folders, const Invitation& parsed,
                std::vector<Made>& made) {
    // Counts the pages not found, to tell a build without web pages from one that has just one of
    // them. Both missing is accepted with a notice; one missing fails the run. A program that is
    // not found ends it at once, as does a failed read or rewrite.
    size_t pages_missing = 0;
    for (const invitation::Product& product : invitation::PRODUCTS) {
        Made file{product.name, {}};
        invitation::ReadResult result = made_file(folders, product, parsed, file.bytes);
        if (result == invitation::ReadResult::READ) {
            made.push_back(file);
        } else if (result == invitation::ReadResult::NOT_FOUND &&
                   product.kind == invitation::ProductKind::PAGE) {
            ++pages_missing;
        } else {
            return false;
        }
    }
    if (pages_missing == 2) {
        std::fprintf(stderr, "%s: this build has no web pages; made the rest\n", PROGRAM);
    } else if (pages_missing != 0) {
        std::fprintf(stderr, "%s: only one of the web pages is built\n", PROGRAM);
        return false;
    }
    return true;
}

// Lands every made file in `directory`, or none; ends the process by a
// signal that came meanwhile, once the directory is as it was.
bool land(const std::string& directory, const std::vector<Made>& made, std::vector<std::string>& leftovers) {
    // Set up before the OutputSet and gone after it, so the whole stay in the directory falls
    // within the hold.
    invitation::SignalHold hold;
    int signal = 0;
    {
        std::vector<std::string> names;
        // OutputSet is told the full list of names before the first file is added; the lambda lets
        // it ask whether a signal is waiting.
        for (const Made& file : made) names.push_back(file.name);
        invitation::OutputSet out(directory, names,
                                  [] { return invitation::SignalHold::pending() != 0; });
        std::string error;
        bool ok = out.open(error);
        // ok stops the loop at the first failure, so error keeps that step's reason and commit is
        // skipped.
        for (size_t i = 0; ok && i < made.size(); ++i) ok = out.add(made[i].name, made[i].bytes, error);
        // A product this build lacks (its pages) is not left behind as the
        // old invitation's beside the new ones.
        for (const invitation::Product& product : invitation::PRODUCTS)
            if (std::find(names.begin(), names.end(), product.name) == names.end()) out.drop(product.name);
        ok = ok && out.commit(error);
        if (ok) {
            // The set is in place: the run is done, whatever comes now.
            invitation::SignalHold::done();
            leftovers = out.notes();
            return true;
        }
        // A pending signal takes the place of the error text, since the failure is then put down
        // to the stop.
        signal = invitation::SignalHold::pending();
        if (signal != 0) error = std::string("stopped by ") + invitation::signal_name(signal);
        std::fprintf(stderr, "%s: %s; %s\n", PROGRAM, error.c_str(), out.what_it_holds().c_str());
    }
    // Stands outside the block so that out's destructor has run first; ending the process inside
    // would skip it.
    if (signal != 0) invitation::SignalHold::end_by(signal);
    return false;
}

// A symbolic link to nothing cannot become the folder: said plainly, not
// as a folder that cannot be locked.
bool dangling_link(const std::string& directory) {
    // lstat follows a link when the path ends in a slash, so closing slashes go first; a lone /
    // stays.
    std::string link = directory;
    while (link.size() > 1 && link.back() == '/') link.pop_back();
    struct stat st;
    if (lstat(link.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
    // lstat has seen the link itself; stat follows it. Failing with ENOENT means the target is
    // missing, while other errors are left to the later steps.
    if (stat(link.c_str(), &st) == 0 || errno != ENOENT) return false;
    std::string target(4096, '\0');
    // readlink adds no closing NUL and returns the length, or -1 on failure, which leaves the
    // target empty.
    ssize_t n = readlink(link.c_str(), &target[0], target.size());
    target.resize(n > 0 ? static_cast<size_t>(n) : 0);
    std::fprintf(stderr, "%s: '%s' is a symbolic link to '%s', which does not exist; nothing written\n",
                 PROGRAM, link.c_str(), target.c_str());
    return true;
}

// The files are prepared in memory before land is called: a faulty invitation, a dangling link, a
// missing program or a failed preview returns 1 with OUT not yet opened for writing. The listing
// is printed after the files are in place.
int make(const std::vector<std::string>& folders, const std::string& path, const std::string& directory) {
    Invitation parsed;
    if (!invitation::load_invitation(PROGRAM, path, parsed)) return 1;
    if (dangling_link(directory)) return 1;
    std::vector<Made> made;
    if (!made_files(folders, parsed, made)) return 1;
    std::string preview = invitation::preview_png(invitation::message_bytes(parsed));
    if (preview.empty()) {
        std::fprintf(stderr, "%s: cannot make the preview picture\n", PROGRAM);
        return 1;
    }
    // Must stay the last entry: the listing below stops one short of the end and prints the
    // preview with its frame number instead of its size.
    made.push_back({"preview.png", preview});
    std::vector<std::string> leftovers;
    if (!land(directory, made, leftovers)) return 1;
    std::string shown = directory;
    while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
    for (size_t i = 0; i + 1 < made.size(); ++i)
        std::printf("%s/%s (%s bytes)\n", shown.c_str(), made[i].name.c_str(),
                    invitation::with_thousands(made[i].bytes.size()).c_str());
    std::printf("%s/preview.png (frame %u)\n", shown.c_str(), invitation::PREVIEW_FRAME);
    bool pages = std::any_of(made.begin(), made.end(),
                             [](const Made& file) { return file.name.find(".html") != std::string::npos; });
    if (pages && !invitation::recorded_page_policy().empty())
        std::printf("the pages' header on a site: %s\n",
                    invitation::recorded_page_policy().c_str());
    // Notes from a run that succeeded: they go to standard error and leave the exit status alone.
    for (const std::string& line : leftovers) std::fprintf(stderr, "%s: %s\n", PROGRAM, line.c_str());
    // By now the files have landed, so the message says so even though a failed listing gives
    // status 1.
    return finished_output("'" + shown + "' holds the new files all the same") ? 0 : 1;
}

int needs_a_folder() {
    std::fprintf(stderr, "%s: --programs needs a folder\n", PROGRAM);
    return usage(2);
}

// make [--programs DIR] FILE OUT
int make_command(const std::vector<std::string>& args) {
    // names collects FILE and OUT in order; they may stand before, between or after the options.
    std::vector<std::string> folders = invitation::default_program_folders(), names;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            return usage(0);
        } else if (args[i] == "--programs" || args[i].rfind("--programs=", 0) == 0) {
            bool joined = args[i] != "--programs";
            // Without this test ++i would read past the last argument.
            if (!joined && i + 1 == args.size()) return needs_a_folder();
            // Both spellings are taken: --programs DIR uses up the next argument through ++i,
            // while --programs=DIR is cut after the 11 characters of "--programs=".
            std::string folder = joined ? args[i].substr(11) : args[++i];
            if (folder.empty()) return needs_a_folder();
            // Replaces the default folders instead of adding to them; given twice, the later
            // folder counts.
            folders = {folder};
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            std::fprintf(stderr, "%s: unknown option %s\n", PROGRAM, args[i].c_str());
            return usage(2);
        } else {
            names.push_back(args[i]);
        }
    }
    if (names.size() != 2) return usage(2);
    return make(folders, names[0], names[1]);
}

// The value of `--name VALUE` or `--name=VALUE` at args[*i] ("" when
// none follows), or false when args[*i] is not that option.
bool option_value(const std::vector<std::string>& args, size_t* i, const std::string& name,
                  std::string& value) {
    // With nothing after it the option still matches and value stays as the caller set it;
    // video_command passes an empty one, which neither option accepts. Moving *i on keeps the
    // value from being read as a name.
    if (args[*i] == name) {
        if (*i + 1 < args.size()) value = args[++*i];
        return true;
    }
    if (args[*i].rfind(name + "=", 0) != 0) return false;
    // For --rate=60 and the name --rate, 6 + 1 characters are cut and 60 is left.
    value = args[*i].substr(name.size() + 1);
    return true;
}

// video [--program scronce|scrloop] [--rate 60|70] FILE OUT
int video_command(const std::vector<std::string>& args) {
    video::VideoRequest request;
    std::vector<std::string> names;
    for (size_t i = 1; i < args.size(); ++i) {
        std::string value;
        if (option_value(args, &i, "--program", value)) {
            if (value == "scronce" || value == "scrloop") {
                request.policy = value == "scronce" ? intro::ONCE : intro::LOOP;
                continue;
            }
            std::fprintf(stderr, "%s: --program needs scronce or scrloop\n", PROGRAM);
            return usage(2);
        } else if (option_value(args, &i, "--rate", value)) {
            if (value == "60" || value == "70") {
                request.rate = value == "60" ? video::SCREEN_RATE : video::VGA_RATE;
                continue;
            }
            std::fprintf(stderr, "%s: --rate needs 60 or 70\n", PROGRAM);
            return usage(2);
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            std::fprintf(stderr, "%s: unknown option %s\n", PROGRAM, args[i].c_str());
            return usage(2);
        } else {
            names.push_back(args[i]);
        }
    }
    if (names.size() != 2) return usage(2);
    request.invitation = names[0];
    request.out = names[1];
    int status = video::make_video(PROGRAM, request);
    // A failed video keeps its own status; standard output is checked just after a success, and
    // turns 0 into 1 when it cannot be written.
    return status == 0 && !finished_output() ? 1 : status;
}

}  // namespace

int main(int argc, char** argv) {
    // Drops the program's name, so args[0] is the command and its own arguments start at args[1].
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) return usage(0);
    if (args.size() == 1 && args[0] == "--version") {
        // The macro is joined to the literals around it when compiled, so it must be a string
        // literal itself, without a percent sign.
        std::printf("invitation " PACKAGE_VERSION "\n");
        return finished_output() ? 0 : 1;
    }
    // check takes exactly one argument; other counts fall through to the usage at the end. make
    // and video count their own names, as options may come with them.
    if (args.size() == 2 && args[0] == "check") return check(args[1]);
    if (!args.empty() && args[0] == "make") return make_command(args);
    if (!args.empty() && args[0] == "video") return video_command(args);
    return usage(2);
}
