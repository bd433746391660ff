// Where FFmpeg writes the video before it is landed: a file in a private
// directory of its own under $TMPDIR (or /tmp). FFmpeg needs a file it can
// seek in to put the index at the front, so the video cannot come back
// through a pipe. The directory goes with everything in it when the run
// ends, and when an ending signal ends it, the encoder too.
#pragma once

#include <sys/types.h>

#include <string>

namespace video {

class ScratchFile {
public:
    ScratchFile() = default;
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // One at a time; false with `error` set to one line of the reason.
    bool make(const char* name, std::string& error);
    const std::string& path() const { return path_; }

    // A child that writes the file, killed and reaped before the file goes
    // when a signal ends the run; 0 once it has been reaped.
    void watch(pid_t child);

private:
    std::string directory_;
    std::string path_;
};

}  // namespace video
