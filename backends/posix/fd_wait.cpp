// select(2) over a few descriptors.
#include "backends/posix/fd_wait.h"

#include <sys/select.h>

namespace vx {

int wait_for_fds(FdWait* fds, int n, int timeout_ms) {
  fd_set reads, writes;
  FD_ZERO(&reads);
  FD_ZERO(&writes);
  int top = -1;
  for (int i = 0; i < n; ++i) {
    fds[i].ready = false;
    if (fds[i].fd < 0 || fds[i].fd >= FD_SETSIZE) continue;
    FD_SET(fds[i].fd, fds[i].for_write ? &writes : &reads);
    if (fds[i].fd > top) top = fds[i].fd;
  }
  struct timeval tv {
    timeout_ms / 1000, (timeout_ms % 1000) * 1000
  };
  const int ready = select(top + 1, &reads, &writes, nullptr, timeout_ms < 0 ? nullptr : &tv);
  if (ready <= 0) return ready;
  for (int i = 0; i < n; ++i) {
    if (fds[i].fd < 0 || fds[i].fd >= FD_SETSIZE) continue;
    fds[i].ready = FD_ISSET(fds[i].fd, fds[i].for_write ? &writes : &reads) != 0;
  }
  return ready;
}

}  // namespace vx
