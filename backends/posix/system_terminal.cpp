// The system calls behind the terminal platform.
#include "backends/posix/system_terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "backends/posix/terminal_guard.h"

namespace vx {
namespace {

constexpr short kHungUp = POLLHUP | POLLERR | POLLNVAL;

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
  // Without a wake pipe its descriptor is -1, which poll(2) passes over.
  struct pollfd fds[2] = {{in_fd_, POLLIN, 0}, {guard::wake_fd(), POLLIN, 0}};
  if (poll(fds, 2, timeout_ms) < 0) return {false, false, errno};
  // The flags the handlers set are what counts; the wake only ends a wait.
  if (fds[1].revents & POLLIN) guard::drain_wake();
  return {(fds[0].revents & POLLIN) != 0, (fds[0].revents & kHungUp) != 0, 0};
}

IoReady SystemTerminal::wait_output(int timeout_ms) {
  struct pollfd p = {out_fd_, POLLOUT, 0};
  if (poll(&p, 1, timeout_ms) < 0) return {false, false, errno};
  return {(p.revents & POLLOUT) != 0, (p.revents & kHungUp) != 0, 0};
}

void SystemTerminal::terminal_gone() {
  guard::restore();
  _exit(1);
}

}  // namespace vx
