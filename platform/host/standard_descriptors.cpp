#include "platform/host/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

namespace host {
namespace {

bool closed_at_start[3];

}  // namespace

// The lowest free number is taken, so each open fills the gap it finds.
void fill_closed_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1) continue;
        closed_at_start[fd] = true;
        int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) ::close(null);  // a gap below it was filled first
    }
}

bool was_closed_at_start(int fd) { return fd >= 0 && fd <= 2 && closed_at_start[fd]; }

}  // namespace host
