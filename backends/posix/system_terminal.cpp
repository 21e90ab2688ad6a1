// The system calls behind the terminal platform.
#include "backends/posix/system_terminal.h"

#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "backends/posix/fd_wait.h"
#include "backends/posix/terminal_guard.h"

namespace vx {
namespace {

IoResult result_of(ssize_t n) {
  if (n < 0) return {0, errno};
  return {static_cast<size_t>(n), 0};
}

}  // namespace

int64_t SystemTerminal::now_ms() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1'000'000;
}

WindowSize SystemTerminal::window_size() {
  struct winsize ws {};
  if (ioctl(out_fd_, TIOCGWINSZ, &ws) < 0) return {};
  return {ws.ws_row, ws.ws_col};
}

IoResult SystemTerminal::read(char* buf, size_t n) {
  return result_of(::read(in_fd_, buf, n));
}

IoResult SystemTerminal::write(const char* bytes, size_t n) {
  return result_of(::write(out_fd_, bytes, n));
}

IoReady SystemTerminal::wait_input(int timeout_ms) {
  // Without a wake pipe its descriptor is -1, which is not watched.
  FdWait fds[2] = {{in_fd_}, {guard::wake_fd()}};
  if (wait_for_fds(fds, 2, timeout_ms) < 0) return {false, errno};
  // The flags the handlers set are what counts; the wake only ends a wait.
  if (fds[1].ready) guard::drain_wake();
  return {fds[0].ready, 0};
}

IoReady SystemTerminal::wait_output(int timeout_ms) {
  FdWait out = {out_fd_, /*for_write=*/true};
  if (wait_for_fds(&out, 1, timeout_ms) < 0) return {false, errno};
  return {out.ready, 0};
}

void SystemTerminal::terminal_gone() {
  guard::restore();
  _exit(1);
}

}  // namespace vx
