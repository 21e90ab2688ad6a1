// Waiting on descriptors with select(2). Not poll(2): macOS's poll does not
// work on terminals, while select does on every POSIX system. Only
// async-signal-safe calls: the restore path waits with it in the crash
// handlers.
#pragma once

namespace vx {

// One descriptor to watch, and what the wait found for it.
struct FdWait {
  int fd;                  // -1 (or one at or above FD_SETSIZE, which select cannot watch): none
  bool for_write = false;  // room to write; otherwise bytes to read, or an end or error to read
  bool ready = false;
};

// Blocks until a watched descriptor is ready or timeout_ms have passed (-1:
// no limit, 0: a look that does not block). What select(2) returns: the
// number ready, 0 when the time was up, -1 with errno (EINTR: a signal came).
int wait_for_fds(FdWait* fds, int n, int timeout_ms);

}  // namespace vx
