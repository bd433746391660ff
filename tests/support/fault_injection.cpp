// Preloaded into bin/byteloom by tests (LD_PRELOAD) to make the system fail
// where no file can be made to: FAULT_READ=FD:N fails the Nth read of
// descriptor FD with EIO; FAULT_THREAD_START=1 fails every pthread_create
// with EAGAIN.
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<int> reads_seen{0};

bool read_fails(int fd) {
    const char* setting = std::getenv("FAULT_READ");
    int failing_fd, failing_read;
    if (setting == nullptr || std::sscanf(setting, "%d:%d", &failing_fd, &failing_read) != 2) return false;
    return fd == failing_fd && ++reads_seen == failing_read;
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
    using Read = ssize_t (*)(int, void*, size_t);
    static Read real = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "read"));
    if (read_fails(fd)) {
        errno = EIO;
        return -1;
    }
    return real(fd, buffer, count);
}

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*start)(void*), void* argument) {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static Create real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    if (std::getenv("FAULT_THREAD_START") != nullptr) return EAGAIN;
    return real(thread, attributes, start, argument);
}
