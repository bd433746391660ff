// Preloaded into bin/byteloom by tests (LD_PRELOAD) to make the system fail
// where no file can be made to: FAULT_READ=FD:N fails the Nth read of
// descriptor FD (a number, or the name of the file it reads) with EIO;
// FAULT_EOF=FD:N has the Nth read of FD and every one after it find the
// end of the file (a file cut while it is read);
// FAULT_THREAD_START=1 fails every pthread_create with EAGAIN;
// FAULT_CLOSE=1 fails the first close of a regular file open for writing
// with EIO, after closing it; FAULT_RENAME=1 fails every renameat with EIO;
// FAULT_ACCESS_LIST=1 has every fsetxattr find no support for it.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<int> reads_seen{0};
std::atomic<int> reads_before_end{0};
std::atomic<bool> close_failed{false};

// Whether `fd` is the one a setting names: by its number, or by the
// name of the file it reads (descriptor numbers shift with what the
// program inherited).
bool named(int fd, const char* which) {
    char* end;
    long number = std::strtol(which, &end, 10);
    if (*end == '\0') return fd == number;
    char link[64], path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0) return false;
    path[n] = '\0';
    const char* base = std::strrchr(path, '/');
    return std::strcmp(base ? base + 1 : path, which) == 0;
}

// "WHICH:N" from the environment variable `setting`.
bool matches(int fd, const char* setting, int* n) {
    const char* value = std::getenv(setting);
    char which[256];
    return value != nullptr && std::sscanf(value, "%255[^:]:%d", which, n) == 2 && named(fd, which);
}

bool read_fails(int fd) {
    int failing_read;
    return matches(fd, "FAULT_READ", &failing_read) && ++reads_seen == failing_read;
}

bool read_finds_end(int fd) {
    int first_empty;
    return matches(fd, "FAULT_EOF", &first_empty) && ++reads_before_end >= first_empty;
}

bool writable_regular_file(int fd) {
    struct stat info;
    int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY && fstat(fd, &info) == 0 &&
           S_ISREG(info.st_mode);
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
    using Read = ssize_t (*)(int, void*, size_t);
    static Read real = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "read"));
    if (read_fails(fd)) {
        errno = EIO;
        return -1;
    }
    if (read_finds_end(fd)) return 0;
    return real(fd, buffer, count);
}

extern "C" int close(int fd) {
    using Close = int (*)(int);
    static Close real = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "close"));
    bool fails = std::getenv("FAULT_CLOSE") != nullptr && writable_regular_file(fd) &&
                 !close_failed.exchange(true);
    int result = real(fd);
    if (!fails) return result;
    errno = EIO;
    return -1;
}

extern "C" int renameat(int from_folder, const char* from, int to_folder, const char* to) {
    using Rename = int (*)(int, const char*, int, const char*);
    static Rename real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "renameat"));
    if (std::getenv("FAULT_RENAME") != nullptr) {
        errno = EIO;
        return -1;
    }
    return real(from_folder, from, to_folder, to);
}

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*start)(void*), void* argument) {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static Create real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    if (std::getenv("FAULT_THREAD_START") != nullptr) return EAGAIN;
    return real(thread, attributes, start, argument);
}

extern "C" int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags) {
    using Set = int (*)(int, const char*, const void*, size_t, int);
    static Set real = reinterpret_cast<Set>(dlsym(RTLD_NEXT, "fsetxattr"));
    if (std::getenv("FAULT_ACCESS_LIST") != nullptr) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return real(fd, name, value, size, flags);
}
