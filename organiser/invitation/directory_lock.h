// One `invitation make` at a time in a directory: an exclusive flock on the
// directory itself, so that nothing is added to it for the lock.
#pragma once

#include <functional>
#include <string>

namespace invitation {

class DirectoryLock {
public:
    DirectoryLock() = default;
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    // Waits while another run holds the directory, saying so once on
    // standard error; gives up, false with errno EINTR, when `stop` says so.
    // False with errno set when the directory cannot be opened or locked,
    // or was removed while this waited (ENOENT).
    bool lock(const std::string& directory, const std::function<bool()>& stop);

private:
    int fd_ = -1;
};

}  // namespace invitation
