// `invitation video`: the videos make_videos.sh made, decoded by FFmpeg and
// set against introshot's frames of the same invitation and against what
// they must say of themselves; and the runs that must write nothing.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/common/vga_palette.h"
#include "tests/support/child_process.h"

namespace {

namespace fs = std::filesystem;
using test_support::ProcessResult;
using test_support::run_process;

// Each VGA pixel becomes a block 5 wide and 6 high, which makes the picture 320 * 5 = 1600 by 200
// * 6 = 1200. That is 4:3, the shape in which a VGA monitor shows its 320 x 200 pixels.
constexpr int VGA_WIDTH = 320, VGA_HEIGHT = 200, BLOCK_WIDTH = 5, BLOCK_HEIGHT = 6;
constexpr int WIDTH = VGA_WIDTH * BLOCK_WIDTH, HEIGHT = VGA_HEIGHT * BLOCK_HEIGHT;
constexpr uint32_t PASS_FRAMES = 10665;
// H.264 is lossy and the colours go through YUV and back, so a decoded channel may be a few steps
// away from the palette's value.
constexpr int CHANNEL_TOLERANCE = 8;
// At most 0.1 % of a frame's VGA pixels may be off.
constexpr int WRONG_PIXELS_ALLOWED = VGA_WIDTH * VGA_HEIGHT / 1000;

// A file that cannot be opened reads as the empty string. process_mentions relies on that for
// processes that end while it goes through /proc.
std::string read_file(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void write_file(const fs::path& path, const std::string& bytes) {
    // The stream is a temporary, closed at the end of the statement. A script written here is
    // therefore complete and no longer open for writing when it is run, which Linux may otherwise
    // refuse as a busy text file.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The program's full path in PATH, or "".
std::string in_path(const std::string& name) {
    const char* path = getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0)
            return folder + "/" + name;
    return "";
}

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper it would
// leave the helper and the test would go on.
#define NEED_FFMPEG()                                                                     \
    if (in_path("ffmpeg").empty() || in_path("ffprobe").empty())                          \
    GTEST_SKIP() << "ffmpeg is not installed (tools/install-test-packages.sh)"

fs::path fresh_directory(const std::string& name) {
    // The process number keeps test programs that run at the same time apart. The folder is
    // emptied first, as a run that failed may have left one and process numbers come round again.
    fs::path directory = fs::temp_directory_path() /
                         ("invitation-video-test-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(directory);
    fs::create_directories(directory);
    return directory;
}

struct Made {
    const char* name;      // in VIDEO_DIR: NAME.mp4, NAME.out
    bool once;             // scronce, else scrloop
    const char* rate;      // as ffprobe says it
    const char* duration;  // ffprobe's seconds
    const char* shown;     // what the run says of them
};

// Both last 10,665 frames. At 60 frames a second that is 177.75 s, shown as 177.8; at 125875/1796,
// about 70.086, it is 10,665 * 1796 / 125875 = 152.169533 s, shown as 152.2.
const Made MADE[] = {
    {"once-60", true, "60/1", "177.750000", "at 60 fps: 177.8 s"},
    {"loop-70", false, "125875/1796", "152.169533", "at 70.086 fps: 152.2 s"},
};

void PrintTo(const Made& made, std::ostream* os) { *os << made.name; }

fs::path video_of(const Made& made) { return fs::path(VIDEO_DIR) / (std::string(made.name) + ".mp4"); }

class MadeVideo : public ::testing::TestWithParam<Made> {
protected:
    // A skip or a fatal failure in SetUp keeps the test's body from running, so the bodies may
    // count on ffmpeg and on the video.
    void SetUp() override {
        NEED_FFMPEG();
        ASSERT_TRUE(fs::exists(video_of(GetParam()))) << "make_videos.sh made no " << video_of(GetParam());
    }
};

std::map<std::string, std::string> probe(const fs::path& video) {
    ProcessResult r = run_process({in_path("ffprobe"), "-v", "error", "-select_streams", "v:0",
                                   "-show_entries",
                                   "stream=codec_name,pix_fmt,width,height,r_frame_rate,nb_frames,"
                                   "duration,color_space,color_range",
                                   "-of", "default=noprint_wrappers=1", video.string()},
                                  ".", 120);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    std::map<std::string, std::string> values;
    std::stringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        // ffprobe prints one key=value a line here. A key it did not print reads as the empty
        // string in the map and fails its comparison.
        size_t equals = line.find('=');
        if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

TEST_P(MadeVideo, IsH264InMp4OfEveryFrameAtItsRate) {
    std::map<std::string, std::string> v = probe(video_of(GetParam()));
    EXPECT_EQ(v["codec_name"], "h264");
    EXPECT_EQ(v["pix_fmt"], "yuv420p");
    EXPECT_EQ(v["width"], std::to_string(WIDTH));
    EXPECT_EQ(v["height"], std::to_string(HEIGHT));
    EXPECT_EQ(v["nb_frames"], std::to_string(PASS_FRAMES));
    EXPECT_EQ(v["r_frame_rate"], GetParam().rate);
    EXPECT_EQ(v["duration"], GetParam().duration);
    // Without these marks a player has to guess the matrix and the range that turn YUV back into
    // the palette's colours.
    EXPECT_EQ(v["color_space"], "bt709");
    EXPECT_EQ(v["color_range"], "tv");
}

// The top-level boxes of an MP4 file, in order.
std::vector<std::string> boxes(const std::string& mp4) {
    std::vector<std::string> names;
    for (size_t at = 0; at + 8 <= mp4.size();) {
        uint64_t size = 0;
        // The size is big-endian. Without the cast a byte of 0x80 or more would be negative where
        // char is signed and would set all the higher bits.
        for (int i = 0; i < 4; ++i) size = size << 8 | static_cast<uint8_t>(mp4[at + i]);
        names.push_back(mp4.substr(at + 4, 4));
        // A size of 1 says that the real one follows the name in 8 bytes, as for a box of 4 GiB or
        // more.
        if (size == 1 && at + 16 <= mp4.size()) {
            size = 0;
            for (int i = 8; i < 16; ++i) size = size << 8 | static_cast<uint8_t>(mp4[at + i]);
        }
        // A size of 0 means that the box runs to the end of the file, so it is the last. Anything
        // else under 8 cannot cover its own header. Stopping here also keeps the loop from
        // standing still.
        if (size < 8) break;
        at += size;
    }
    return names;
}

TEST_P(MadeVideo, HasItsIndexBeforeItsPictures) {
    std::vector<std::string> names = boxes(read_file(video_of(GetParam())));
    auto moov = std::find(names.begin(), names.end(), "moov");
    auto mdat = std::find(names.begin(), names.end(), "mdat");
    ASSERT_NE(moov, names.end());
    ASSERT_NE(mdat, names.end());
    // With moov ahead of mdat, a player can start before it has the whole file.
    EXPECT_LT(moov - names.begin(), mdat - names.begin());
}

TEST_P(MadeVideo, SaysWhatItWrote) {
    fs::path video = video_of(GetParam());
    std::string size = std::to_string(fs::file_size(video));
    // Commas go in from the right, so the places still to come do not move: 1234567 becomes
    // 1234,567 and then 1,234,567. The cast to int lets a size of three digits or fewer give 0 or
    // less and get no comma.
    for (int at = static_cast<int>(size.size()) - 3; at > 0; at -= 3) size.insert(at, ",");
    EXPECT_EQ(read_file(fs::path(VIDEO_DIR) / (std::string(GetParam().name) + ".out")),
              video.string() + " (" + size + " bytes): 10,665 frames of 1600 x 1200 " +
                  GetParam().shown + "\n");
}

// The first frame, the three title stamps, one in the running text, the last.
const std::vector<uint32_t> SAMPLED = {1, 313, 633, 953, 2000, PASS_FRAMES};

// The sampled frames as FFmpeg decodes them, RGB, one after the other.
std::string decoded_frames(const fs::path& video) {
    std::string select = "select='";
    // FFmpeg counts frames from 0 and SAMPLED from 1, so frame 313 becomes eq(n\,312). The terms
    // are added, and a sum other than 0 keeps the frame. The comma is escaped because a bare one
    // separates filters.
    for (size_t i = 0; i < SAMPLED.size(); ++i)
        select += (i ? "+" : "") + std::string("eq(n\\,") + std::to_string(SAMPLED[i] - 1) + ")";
    select += "'";
    // passthrough matters: ffmpeg would otherwise repeat frames to fill the time between the
    // sampled ones, and the output would no longer be one picture for each.
    ProcessResult r = run_process({in_path("ffmpeg"), "-v", "error", "-nostdin", "-i", video.string(),
                                   "-vf", select, "-fps_mode", "passthrough", "-f", "rawvideo",
                                   "-pix_fmt", "rgb24", "-"},
                                  ".", 300);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    return r.out;
}

// Palette indices of introshot's frames of the same run.
std::map<uint32_t, std::string> introshot_frames(bool once, const fs::path& out) {
    std::vector<std::string> command = {INTROSHOT_PATH, "--invitation", PARTY_INVITATION, "--out",
                                        out.string()};
    if (once) command.insert(command.begin() + 1, "--once");
    for (uint32_t frame : SAMPLED) command.push_back(std::to_string(frame));
    ProcessResult r = run_process(command, ".");
    EXPECT_EQ(r.exit_status, 0) << r.err;
    std::map<uint32_t, std::string> frames;
    char name[32];
    for (uint32_t frame : SAMPLED) {
        std::snprintf(name, sizeof name, "frame-%05u.raw", static_cast<unsigned>(frame));
        frames[frame] = read_file(out / name);
    }
    return frames;
}

// VGA pixels whose block centre is off their palette colour by more than
// the tolerance in some channel; the first one in `first`.
int wrong_pixels(const std::string& picture, const std::string& indices, std::string& first) {
    int wrong = 0;
    for (int y = 0; y < VGA_HEIGHT; ++y) {
        for (int x = 0; x < VGA_WIDTH; ++x) {
            uint8_t index = static_cast<uint8_t>(indices[y * VGA_WIDTH + x]);
            host::Rgb want = host::vga_default_colour(index);
            // The centre of a block is farthest from its neighbours, whose colours bleed in
            // through compression and through chroma stored at half size. Pixel (0, 0) is read at
            // row 3, column 2, so at byte 3 * (3 * 1600 + 2) = 14406.
            size_t at = 3 * (size_t(y * BLOCK_HEIGHT + BLOCK_HEIGHT / 2) * WIDTH +
                             size_t(x * BLOCK_WIDTH + BLOCK_WIDTH / 2));
            int got[3] = {static_cast<uint8_t>(picture[at]), static_cast<uint8_t>(picture[at + 1]),
                          static_cast<uint8_t>(picture[at + 2])};
            int wanted[3] = {want.r, want.g, want.b};
            bool off = false;
            for (int c = 0; c < 3; ++c) off = off || std::abs(got[c] - wanted[c]) > CHANNEL_TOLERANCE;
            // A pixel counts once however many of its channels are off. The test against 0 sees
            // the count before the increment, so the text is written for the first wrong pixel and
            // kept after that.
            if (off && wrong++ == 0)
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + "): colour " +
                        std::to_string(index) + " wanted, got " + std::to_string(got[0]) + "," +
                        std::to_string(got[1]) + "," + std::to_string(got[2]);
        }
    }
    return wrong;
}

TEST_P(MadeVideo, SampledFramesAreIntroshotsInBlocksOfItsColours) {
    std::string decoded = decoded_frames(video_of(GetParam()));
    const size_t frame_bytes = size_t(WIDTH) * HEIGHT * 3;
    // Six pictures of 1600 * 1200 * 3 = 5,760,000 bytes. A dropped or doubled frame is caught
    // here, before later pictures would be compared with the wrong shot.
    ASSERT_EQ(decoded.size(), frame_bytes * SAMPLED.size());
    fs::path shots = fresh_directory(std::string("shots-") + GetParam().name);
    std::map<uint32_t, std::string> expected = introshot_frames(GetParam().once, shots);
    for (size_t i = 0; i < SAMPLED.size(); ++i) {
        // wrong_pixels indexes without checking, so a shot that is missing, and was read as empty,
        // must stop the test here.
        ASSERT_EQ(expected[SAMPLED[i]].size(), size_t(VGA_WIDTH * VGA_HEIGHT));
        std::string first;
        int wrong = wrong_pixels(decoded.substr(i * frame_bytes, frame_bytes), expected[SAMPLED[i]], first);
        EXPECT_LE(wrong, WRONG_PIXELS_ALLOWED) << "frame " << SAMPLED[i] << ", first at " << first;
    }
    fs::remove_all(shots);
}

// The name comes from `once`, so two rows of MADE with the same value would clash, as gtest wants
// unique names.
INSTANTIATE_TEST_SUITE_P(Runs, MadeVideo, ::testing::ValuesIn(MADE),
                         [](const auto& info) { return std::string(info.param.once ? "Scronce" : "Scrloop"); });

// Whether `text` at `at` holds one drawing of the progress line,
// "\rinvitation: frame N of 10,665, M:SS left\x1b[K"; `end` gets where it
// ends. (Written out by hand: GCC 12 warns inside std::regex under the
// sanitizers.)
bool progress_line_at(const std::string& text, size_t at, size_t& end) {
    // `at` moves on a match and stays put otherwise, so it does not pass the end of the text,
    // where compare would throw.
    auto expect = [&](const std::string& words) {
        if (text.compare(at, words.size(), words) != 0) return false;
        at += words.size();
        return true;
    };
    // Takes as many of the allowed characters as there are and needs at least one. strchr also
    // finds the zero that ends `allowed`, hence the separate test for it.
    auto some_of = [&](const char* allowed) {
        size_t start = at;
        while (at < text.size() && std::strchr(allowed, text[at]) && text[at] != '\0') ++at;
        return at > start;
    };
    bool whole = expect("\rinvitation: frame ") && some_of("0123456789,") && expect(" of 10,665, ") &&
                 some_of("0123456789") && expect(":") && some_of("0123456789") && expect(" left\x1b[K");
    end = at;
    return whole;
}

TEST(VideoProgress, IsOneRedrawnLineOnATerminalClearedAtTheEnd) {
    NEED_FFMPEG();
    std::string shown = read_file(fs::path(VIDEO_DIR) / "once-60.terminal");
    const std::string start = "\rinvitation: frame ";
    size_t first = shown.find(start);
    ASSERT_NE(first, std::string::npos) << shown;
    long redraws = 0;
    size_t end = first;
    // Each search goes on from the end of the line just checked, so `end` is left at the end of
    // the last one, where the clearing must follow.
    for (size_t at = first; at != std::string::npos; at = shown.find(start, end)) {
        ASSERT_TRUE(progress_line_at(shown, at, end)) << "not a progress line: " << shown.substr(at, 80);
        ++redraws;
    }
    EXPECT_EQ(shown.substr(end, 4), "\r\x1b[K") << "not cleared at the end";
    // Redrawn a few times a second, not for every frame.
    EXPECT_GE(redraws, 2);
    EXPECT_LT(redraws, 1000);
    EXPECT_EQ(shown.substr(first, end - first).find('\n'), std::string::npos)
        << "the progress takes more than one line";
}

TEST(VideoProgress, IsNotShownWhenStandardErrorIsAFile) {
    NEED_FFMPEG();
    EXPECT_EQ(read_file(fs::path(VIDEO_DIR) / "loop-70.err"), "");
}

// A run with its own environment: status, standard output and error.
struct RunResult {
    int status = -1;  // the wait status
    std::string out, err;
};

RunResult run_with(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
             const fs::path& work) {
    // Files need no reader while the program runs, whereas a full pipe would block it.
    fs::path out = work / "run.out", err = work / "run.err";
    int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    pid_t pid = test_support::start_process({argv, environment, {}, out_fd, err_fd, "", true});
    close(out_fd);
    close(err_fd);
    RunResult run;
    run.status = test_support::wait_for_exit(pid, 120);
    if (run.status == -1) test_support::stop_process(pid);
    run.out = read_file(out);
    run.err = read_file(err);
    // Tests compare what is left in `work` with an exact list, so these two must not be in it.
    fs::remove(out);
    fs::remove(err);
    return run;
}

bool exited_with(int status, int code) { return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == code; }

// What a directory holds, names only.
std::vector<std::string> entries(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename());
    // directory_iterator gives no fixed order, and callers compare with sorted lists.
    std::sort(names.begin(), names.end());
    return names;
}

struct BadFile {
    const char* name;
    const char* contents;  // nullptr: no such file
};

void PrintTo(const BadFile& file, std::ostream* os) { *os << file.name; }

class VideoOfABadFile : public ::testing::TestWithParam<BadFile> {};

// The same faults as check, and no video, nor any scratch, is made.
TEST_P(VideoOfABadFile, SaysWhatCheckSaysAndWritesNothing) {
    fs::path work = fresh_directory("bad-file");
    // "-" is standard input, here empty.
    fs::path file = GetParam().name == std::string("-") ? "-" : work / GetParam().name;
    if (GetParam().contents) write_file(file, GetParam().contents);
    fs::path scratch = work / "tmp";
    // A TMPDIR of its own, so that anything left behind shows up in it.
    fs::create_directory(scratch);
    ProcessResult check = run_process({INVITATION_PATH, "check", file.string()}, work.string());
    RunResult video = run_with({INVITATION_PATH, "video", file.string(), (work / "out.mp4").string()},
                         {"TMPDIR=" + scratch.string()}, work);
    EXPECT_EQ(check.exit_status, 1);
    EXPECT_TRUE(exited_with(video.status, 1));
    EXPECT_NE(check.err, "");
    EXPECT_EQ(video.err, check.err);
    EXPECT_EQ(video.out, "");
    EXPECT_FALSE(fs::exists(work / "out.mp4"));
    EXPECT_TRUE(entries(scratch).empty());
    fs::remove_all(work);
}

// The long title has 34 characters for a field of 26. A backquote in the text is a fault, as that
// byte carries the pound sign in the message.
INSTANTIATE_TEST_SUITE_P(Files, VideoOfABadFile,
                         ::testing::Values(BadFile{"-", nullptr}, BadFile{"missing.txt", nullptr},
                                           BadFile{"long-title.txt",
                                                   "THIS TITLE IS LONGER THAN THE LINE\nB\nC\n\ntext\n"},
                                           BadFile{"no-empty-line.txt", "A\nB\nC\ntext\n"},
                                           BadFile{"backquote.txt", "A\nB\nC\n\nthe ` here\n"}),
                         [](const auto& info) {
                             // gtest names take letters and digits, so long-title.txt becomes
                             // longtitle and - gets a word.
                             std::string name = info.param.name;
                             if (name == "-") return std::string("standardinput");
                             name = name.substr(0, name.find('.'));
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

struct Refusal {
    const char* name;
    const char* ffmpeg;  // the script of a stand-in ffmpeg; nullptr: none in PATH
    std::string (*message)(const fs::path& out);
};

void PrintTo(const Refusal& refusal, std::ostream* os) { *os << refusal.name; }

// Without a working ffmpeg, one line says why, and the old video stays.
class VideoWithoutFfmpeg : public ::testing::TestWithParam<Refusal> {};

TEST_P(VideoWithoutFfmpeg, SaysSoAndLeavesTheOldVideo) {
    fs::path work = fresh_directory("refusal");
    fs::path bin = work / "bin", scratch = work / "tmp", out = work / "out.mp4";
    fs::create_directory(bin);
    fs::create_directory(scratch);
    if (GetParam().ffmpeg) {
        // PATH will hold this folder alone, so the scripts name /bin/sh and /bin/cat in full.
        write_file(bin / "ffmpeg", std::string("#!/bin/sh\n") + GetParam().ffmpeg + "\n");
        fs::permissions(bin / "ffmpeg", fs::perms::owner_all);
    }
    write_file(out, "the old video");
    RunResult run = run_with({INVITATION_PATH, "video", PARTY_INVITATION, out.string()},
                       {"PATH=" + bin.string(), "TMPDIR=" + scratch.string()}, work);
    EXPECT_TRUE(exited_with(run.status, 1)) << run.status;
    EXPECT_EQ(run.err, GetParam().message(out));
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(read_file(out), "the old video");
    EXPECT_EQ(entries(work), (std::vector<std::string>{"bin", "out.mp4", "tmp"}));
    EXPECT_TRUE(entries(scratch).empty());
    fs::remove_all(work);
}

// Fails leaves without reading its input, and the message must still give its exit status.
// WritesNoVideo reads everything and ends well but makes no file, so the fault is found when its
// video is read.
INSTANTIATE_TEST_SUITE_P(
    Cases, VideoWithoutFfmpeg,
    ::testing::Values(
        Refusal{"NotInstalled", nullptr,
                [](const fs::path&) {
                    return std::string("invitation: video needs ffmpeg: install the package ffmpeg\n");
                }},
        Refusal{"Fails", "exit 3",
                [](const fs::path&) {
                    return std::string("invitation: ffmpeg failed with exit status 3; nothing written\n");
                }},
        Refusal{"IsKilled", "kill -9 $$",
                [](const fs::path&) {
                    return std::string("invitation: ffmpeg was ended by signal Killed; nothing written\n");
                }},
        Refusal{"WritesNoVideo", "/bin/cat > /dev/null",
                [](const fs::path&) {
                    return std::string("invitation: cannot read what ffmpeg wrote: No such file or "
                                       "directory; nothing written\n");
                }}),
    [](const auto& info) { return std::string(info.param.name); });

// A place the video cannot go is found before the work.
TEST(VideoOutput, ThatCannotBeWrittenIsRefusedFirst) {
    fs::path work = fresh_directory("output");
    fs::create_directory(work / "folder.mp4");
    const std::pair<fs::path, std::string> cases[] = {
        {work / "no-such-folder" / "out.mp4", "No such file or directory"},
        {work / "folder.mp4", "Is a directory"},
    };
    for (const auto& [out, reason] : cases) {
        // PATH leads nowhere, so ffmpeg cannot be found. That the message is about the output and
        // not about ffmpeg shows which is checked first.
        RunResult run = run_with({INVITATION_PATH, "video", PARTY_INVITATION, out.string()},
                           {"PATH=" + (work / "nothing").string()}, work);
        EXPECT_TRUE(exited_with(run.status, 1));
        EXPECT_EQ(run.err, "invitation: cannot write '" + out.string() + "': " + reason +
                               "; nothing written\n");
    }
    EXPECT_EQ(entries(work), std::vector<std::string>{"folder.mp4"});
    fs::remove_all(work);
}

// A TMPDIR that is not there is said, before ffmpeg starts.
TEST(VideoScratch, InAFolderThatIsNotThereIsRefused) {
    fs::path work = fresh_directory("scratch");
    fs::path missing = work / "no-such-tmp";
    // With no ffmpeg in PATH either, the message shows that the scratch folder is tried before
    // ffmpeg is missed.
    RunResult run = run_with({INVITATION_PATH, "video", PARTY_INVITATION, (work / "out.mp4").string()},
                             {"TMPDIR=" + missing.string(), "PATH=" + (work / "nothing").string()}, work);
    EXPECT_TRUE(exited_with(run.status, 1));
    EXPECT_EQ(run.err, "invitation: cannot make a scratch folder in '" + missing.string() +
                           "': No such file or directory\n");
    EXPECT_TRUE(entries(work).empty());
    fs::remove_all(work);
}

TEST(VideoOptions, ThatAreWrongShowTheUsage) {
    const std::vector<std::vector<std::string>> cases = {
        {"--program", "scrfoo", "a.txt", "b.mp4"},
        {"--program"},
        {"--rate", "50", "a.txt", "b.mp4"},
        {"--rate=71", "a.txt", "b.mp4"},
        {"--fast", "a.txt", "b.mp4"},
        {"a.txt"},
        {"a.txt", "b.mp4", "c.mp4"},
    };
    // No test makes the files named here; exit status 2 and not 1 shows that the arguments are
    // refused before a file is read.
    for (const auto& args : cases) {
        std::vector<std::string> command = {INVITATION_PATH, "video"};
        command.insert(command.end(), args.begin(), args.end());
        ProcessResult r = run_process(command, ".");
        EXPECT_EQ(r.exit_status, 2) << args[0];
        EXPECT_NE(r.err.find("usage: invitation check FILE\n"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("invitation video [--program scronce|scrloop] [--rate 60|70] FILE OUT.mp4"),
                  std::string::npos);
    }
}

// Whether any process still runs with `text` in its command line.
bool process_mentions(const std::string& text) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::string cmdline = read_file(entry.path() / "cmdline");
        // Arguments are separated by zero bytes there; as spaces they read as one line.
        std::replace(cmdline.begin(), cmdline.end(), '\0', ' ');
        if (cmdline.find(text) != std::string::npos) return true;
    }
    return false;
}

// The scratch video once ffmpeg has begun writing it, or "".
fs::path scratch_video(const fs::path& scratch) {
    for (const auto& entry : fs::directory_iterator(scratch)) {
        fs::path video = entry.path() / "video.mp4";
        std::error_code error;
        // The file may not be there yet. file_size then returns the largest value, which passes
        // the first test, so the error has to be looked at as well.
        if (fs::file_size(video, error) > 0 && !error) return video;
    }
    return {};
}

// An encoder that writes a little and then runs on after its input ends,
// as a slow one would: the stopped run must end it itself.
const char LINGERING_ENCODER[] =
    "#!/bin/sh\n"
    "exec > /dev/null 2>&1\n"
    "for last; do :; done\n"
    "echo partial > \"$last\"\n"
    "/bin/cat > /dev/null\n"
    "i=0; while [ $i -lt 30 ]; do /bin/sleep 1; i=$((i + 1)); done\n";

struct Stop {
    int signal;
    bool lingering;  // the stand-in encoder, else ffmpeg
};

void PrintTo(const Stop& stop, std::ostream* os) {
    *os << sigabbrev_np(stop.signal) << (stop.lingering ? " with a lingering encoder" : "");
}

class VideoStopped : public ::testing::TestWithParam<Stop> {};

// Stopped halfway, the run leaves the old video, no scratch and no encoder.
TEST_P(VideoStopped, BySignalLeavesNothing) {
    if (!GetParam().lingering) NEED_FFMPEG();
    fs::path work = fresh_directory("stopped");
    fs::path scratch = work / "tmp", out = work / "out.mp4", bin = work / "bin";
    fs::create_directory(scratch);
    std::vector<std::string> environment = {"TMPDIR=" + scratch.string()};
    if (GetParam().lingering) {
        fs::create_directory(bin);
        // The script takes its last argument as the output file and writes one word there, which
        // is enough for scratch_video to find. After its input ends it would go on for 30 seconds.
        write_file(bin / "ffmpeg", LINGERING_ENCODER);
        fs::permissions(bin / "ffmpeg", fs::perms::owner_all);
        environment.push_back("PATH=" + bin.string());
    }
    write_file(out, "the old video");
    pid_t pid = test_support::start_process(
        {{INVITATION_PATH, "video", PARTY_INVITATION, out.string()}, environment, {}, -1, -1, "",
         true});
    ASSERT_GT(pid, 0);
    // The signal has to arrive while the encoder is at work, so the test waits for the first bytes
    // of the scratch video.
    bool encoding = test_support::eventually(60, [&] { return !scratch_video(scratch).empty(); });
    // Before the ASSERT, which returns and would leave the run behind.
    if (!encoding) test_support::stop_process(pid);
    ASSERT_TRUE(encoding) << "the encoder never began writing";
    kill(pid, GetParam().signal);
    int status = test_support::wait_for_exit(pid, 60);
    if (status == -1) test_support::stop_process(pid);
    // The run must die of the signal itself. An ordinary exit after its clean-up would not do, as
    // whoever started it could not see from the status that a signal ended it.
    EXPECT_TRUE(status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == GetParam().signal)
        << status;
    EXPECT_EQ(read_file(out), "the old video");
    fs::remove_all(bin);
    EXPECT_EQ(entries(work), (std::vector<std::string>{"out.mp4", "tmp"}));
    EXPECT_TRUE(entries(scratch).empty());
    // The encoder's output lies in the scratch folder, so its command line holds this path, and
    // the process number in it keeps other runs from matching.
    EXPECT_FALSE(process_mentions(scratch.string())) << "the encoder still runs";
    fs::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(Signals, VideoStopped,
                         ::testing::Values(Stop{SIGINT, false}, Stop{SIGTERM, false},
                                           Stop{SIGHUP, false}, Stop{SIGINT, true}),
                         [](const auto& info) {
                             // sigabbrev_np gives INT for SIGINT, which occurs twice, so the
                             // ending keeps the names apart.
                             return std::string(sigabbrev_np(info.param.signal)) +
                                    (info.param.lingering ? "Lingering" : "");
                         });

}  // namespace
