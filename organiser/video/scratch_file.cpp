/*
 * Makes the scratch folder and removes it again, along with the process writing into it. The
 * destructor and the ending signals share one cleanup, which works from static buffers because a
 * signal handler cannot safely use a std::string. make() fills the names and watch() the process
 * number, both with the signals held, so the cleanup never sees them half changed.
 */
#include "organiser/video/scratch_file.h"

#include <limits.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/host/ending_signals.h"

namespace video {
namespace {

// What the signal cleanup reads: plain memory, changed only with the
// ending signals held.
char directory_name[PATH_MAX];
char file_name[PATH_MAX];
pid_t writer = 0;

// Async-signal-safe.
void remove_scratch() {
    // The writer goes first, so that it cannot add to the folder during the removal. Until waitpid
    // reaps it, its number cannot pass to another process.
    if (writer > 0) {
        kill(writer, SIGKILL);
        while (waitpid(writer, nullptr, 0) < 0 && errno == EINTR) {
        }
        writer = 0;
    }
    if (file_name[0] != '\0') unlink(file_name);
    // After the file, since rmdir takes only an empty folder.
    if (directory_name[0] != '\0') rmdir(directory_name);
    // Empty names make a second cleanup do nothing.
    file_name[0] = directory_name[0] = '\0';
}

bool registered = false;

}  // namespace

ScratchFile::~ScratchFile() {
    host::EndingSignalsHeld held;
    remove_scratch();
}

bool ScratchFile::make(const char* name, std::string& error) {
    if (!registered) host::on_ending_signal(remove_scratch);
    registered = true;
    const char* base = std::getenv("TMPDIR");
    if (base == nullptr || base[0] == '\0') base = "/tmp";
    std::string directory = std::string(base) + "/invitation-video-XXXXXX";
    std::string file_path = directory + "/" + name;
    // This also bounds both strcpy calls below: mkdtemp replaces the X's without changing the
    // length.
    if (file_path.size() >= PATH_MAX) {
        errno = ENAMETOOLONG;
        error = std::string("cannot make a scratch folder in '") + base + "': " + std::strerror(errno);
        return false;
    }
    // Held from before the folder exists until its names are copied; a signal in between would
    // leave it behind.
    host::EndingSignalsHeld held;
    if (mkdtemp(&directory[0]) == nullptr) {
        error = std::string("cannot make a scratch folder in '") + base + "': " + std::strerror(errno);
        return false;
    }
    directory_ = directory;
    path_ = directory + "/" + name;
    std::strcpy(directory_name, directory_.c_str());
    std::strcpy(file_name, path_.c_str());
    return true;
}

void ScratchFile::watch(pid_t child) {
    host::EndingSignalsHeld held;
    writer = child;
}

}  // namespace video
