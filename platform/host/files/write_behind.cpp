// The destination's writes on a thread of their own: the program makes the
// text of one block while the system copies the block before. The first
// failed write stops every write after it; the program learns of it at its
// next write or at the close, and says "Write error!" as for any failure.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/files/write_behind.h"
#include "platform/host/write_all.h"

namespace host {
namespace {

// Two blocks are enough for the two to overlap; larger blocks, or more of
// them, measured no faster.
constexpr size_t BLOCK_SIZE = 256 << 10;
constexpr int BLOCKS = 2;

struct Block {
    alignas(4096) uint8_t data[BLOCK_SIZE];
    size_t count;
};

// Plain pthread objects: nothing to destroy at exit, when the thread may
// still wait on them.
pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t block_queued = PTHREAD_COND_INITIALIZER;
pthread_cond_t block_written = PTHREAD_COND_INITIALIZER;

// Blocks go round in order: the program fills one while up to the others
// wait for the thread, which writes them in turn. Under `lock` but for the
// filling block's bytes, which belong to the program alone.
Block blocks[BLOCKS];
int filling = 0;
int queued = 0;
int destination = -1;
int failure = 0;  // errno of the first failed write
bool thread_started = false;

void* write_blocks(void*) {
    int writing = 0;
    pthread_mutex_lock(&lock);
    for (;;) {
        while (queued == 0) pthread_cond_wait(&block_queued, &lock);
        int fd = destination;
        bool stopped = failure != 0;
        pthread_mutex_unlock(&lock);
        int error = stopped ? 0 : write_all(fd, blocks[writing].data, blocks[writing].count);
        pthread_mutex_lock(&lock);
        if (error != 0) failure = error;
        blocks[writing].count = 0;
        writing = (writing + 1) % BLOCKS;
        --queued;
        pthread_cond_signal(&block_written);
    }
}

// With every signal blocked, so that the ending signals are handled where
// the program holds them back around its claim on the destination.
void start_thread() {
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    pthread_t thread;
    thread_started = pthread_create(&thread, nullptr, write_blocks, nullptr) == 0;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

// Under `lock`. Without the thread the block is written here and now.
void hand_over_filling_block() {
    if (!thread_started) start_thread();
    if (!thread_started) {
        int error = failure ? 0 : write_all(destination, blocks[filling].data, blocks[filling].count);
        if (error != 0) failure = error;
        blocks[filling].count = 0;
        return;
    }
    ++queued;
    pthread_cond_signal(&block_queued);
    filling = (filling + 1) % BLOCKS;
    while (queued == BLOCKS) pthread_cond_wait(&block_written, &lock);
}

void wait_until_all_written() {
    if (blocks[filling].count != 0) hand_over_filling_block();
    while (queued != 0) pthread_cond_wait(&block_written, &lock);
}

}  // namespace

bool write_behind(int fd, const uint8_t* bytes, size_t count) {
    pthread_mutex_lock(&lock);
    if (destination != fd) {
        wait_until_all_written();
        destination = fd;
        failure = 0;
    }
    while (count > 0 && failure == 0) {
        Block& block = blocks[filling];
        size_t n = BLOCK_SIZE - block.count < count ? BLOCK_SIZE - block.count : count;
        pthread_mutex_unlock(&lock);
        std::memcpy(block.data + block.count, bytes, n);
        pthread_mutex_lock(&lock);
        block.count += n;
        bytes += n;
        count -= n;
        if (block.count == BLOCK_SIZE) hand_over_filling_block();
    }
    int error = failure;
    pthread_mutex_unlock(&lock);
    errno = error;
    return error == 0;
}

void pass_on_written() {
    pthread_mutex_lock(&lock);
    if (destination >= 0 && failure == 0 && blocks[filling].count != 0) hand_over_filling_block();
    pthread_mutex_unlock(&lock);
}

bool finish_writes(int fd) {
    pthread_mutex_lock(&lock);
    int error = 0;
    if (destination == fd) {
        wait_until_all_written();
        error = failure;
        destination = -1;
        failure = 0;
    }
    pthread_mutex_unlock(&lock);
    errno = error;
    return error == 0;
}

}  // namespace host
