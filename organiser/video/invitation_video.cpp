#include "organiser/video/invitation_video.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "organiser/frame_image.h"
#include "organiser/invitation/invitation_file.h"
#include "organiser/invitation/load_invitation.h"
#include "organiser/invitation/message_layout.h"
#include "organiser/invitation/pass_timing.h"
#include "organiser/loaded_message.h"
#include "organiser/video/encoder_process.h"
#include "organiser/video/progress_line.h"
#include "organiser/video/scratch_file.h"
#include "organiser/video/video_format.h"
#include "organiser/whole_file.h"
#include "platform/common/frame_memory.h"
#include "platform/host/ending_signals.h"
#include "platform/scripted/scripted.h"

namespace video {
namespace {

intro::EndPolicy chosen_policy;
void run_intro() { intro::intro_main(chosen_policy); }

// Sends frames 1 to `total` of the program to `encoder`, as introshot
// takes them: at the end of each pass through the loop, and the last one
// just before scronce leaves. 0, or the errno of the write that failed.
int send_frames(intro::EndPolicy policy, uint32_t total, EncoderProcess& encoder,
                ProgressLine& progress) {
    chosen_policy = policy;
    scripted::reset();
    scripted::Script script;
    script.stop_after_frame = policy == intro::LOOP ? total : 0;
    bool ok = true;
    int error = 0;
    auto send = [&](uint32_t frame) {
        if (!ok) return;
        std::string rgb = rgb_frame(model::frame_pixels());
        ok = encoder.write(rgb.data(), rgb.size());
        if (!ok) error = errno;
        progress.show(frame);
    };
    script.on_frame_end = send;
    scripted::RunResult run = scripted::run(run_intro, script);
    if (run.outcome == scripted::Outcome::TERMINATED) send(run.frame);
    return error;
}

bool read_file(const std::string& path, std::string& bytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char block[1 << 16];
    ssize_t got;
    while ((got = ::read(fd, block, sizeof block)) != 0) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        bytes.append(block, static_cast<size_t>(got));
    }
    int error = errno;
    ::close(fd);
    errno = error;
    return got == 0;
}

// Whether the video could land at `path`, asked before minutes of work:
// its folder must let this user add a file, and the name must not be a
// folder's.
bool can_land(const std::string& path, std::string& error) {
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    struct stat st;
    bool ok = stat(folder.c_str(), &st) == 0;
    if (ok && !S_ISDIR(st.st_mode)) errno = ENOTDIR;
    ok = ok && S_ISDIR(st.st_mode) && access(folder.c_str(), W_OK | X_OK) == 0;
    if (ok && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        ok = false;
    }
    if (!ok) error = "cannot write '" + path + "': " + std::strerror(errno);
    return ok;
}

// The one place the video reaches its name: the whole file, or none. The
// ending signals wait meanwhile, so that no temporary is left beside it.
bool land(const std::string& path, const std::string& bytes, std::string& error) {
    host::EndingSignalsHeld held;
    return write_whole_file(path, bytes, error);
}

std::string seconds_text(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", seconds);
    return text;
}

std::string rate_shown(FrameRate rate) {
    if (rate.denominator == 1) return std::to_string(rate.numerator) + " fps";
    char text[32];
    std::snprintf(text, sizeof text, "%.3f fps", double(rate.numerator) / rate.denominator);
    return text;
}

// Starts ffmpeg writing into `scratch`, which is to end it; false, said.
bool start_encoder(const char* program, FrameRate rate, ScratchFile& scratch,
                   EncoderProcess& encoder) {
    // A signal between the start and the watch would leave it running.
    host::EndingSignalsHeld held;
    if (encoder.start(ffmpeg_command(rate, scratch.path()))) {
        scratch.watch(encoder.pid());
        return true;
    }
    if (errno == ENOENT)
        std::fprintf(stderr, "%s: video needs ffmpeg: install the package ffmpeg\n", program);
    else
        std::fprintf(stderr, "%s: cannot start ffmpeg: %s\n", program, std::strerror(errno));
    return false;
}

// The whole encoded video in `video`; false, said, when it cannot be made.
bool encoded_video(const char* program, const VideoRequest& request, uint32_t total,
                   std::string& video) {
    ScratchFile scratch;
    std::string error;
    if (!scratch.make("video.mp4", error)) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return false;
    }
    EncoderProcess encoder;
    if (!start_encoder(program, request.rate, scratch, encoder)) return false;
    int send_error;
    {
        ProgressLine progress(program, total);
        send_error = send_frames(request.policy, total, encoder, progress);
    }
    bool encoded = encoder.finish(error);
    if (encoded && send_error != 0)
        error = std::string("cannot write to ffmpeg: ") + std::strerror(send_error);
    if (!encoded || send_error != 0) {
        std::fprintf(stderr, "%s: %s; nothing written\n", program, error.c_str());
        return false;
    }
    if (read_file(scratch.path(), video)) return true;
    std::fprintf(stderr, "%s: cannot read what ffmpeg wrote: %s; nothing written\n", program,
                 std::strerror(errno));
    return false;
}

}  // namespace

int make_video(const char* program, const VideoRequest& request) {
    invitation::Invitation parsed;
    if (!invitation::load_invitation(program, request.invitation, parsed)) return 1;
    std::vector<uint8_t> message = invitation::message_bytes(parsed);
    uint32_t total = invitation::pass_timing(message, parsed.text.size()).pass_frames;
    load_message(message);
    std::string error, video;
    if (!can_land(request.out, error)) {
        std::fprintf(stderr, "%s: %s; nothing written\n", program, error.c_str());
        return 1;
    }
    if (!encoded_video(program, request, total, video)) return 1;
    if (!land(request.out, video, error)) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return 1;
    }
    std::printf("%s (%s bytes): %s frames of %d x %d at %s: %s\n", request.out.c_str(),
                invitation::with_thousands(video.size()).c_str(),
                invitation::with_thousands(total).c_str(), VIDEO_WIDTH, VIDEO_HEIGHT,
                rate_shown(request.rate).c_str(), seconds_text(seconds_of(total, request.rate)).c_str());
    return 0;
}

}  // namespace video
