// The terminal platform: keys in through the decoder, frames out through the
// renderer, and a poll(2) wait that costs nothing while the program waits.
#include "backends/posix/posix_platform.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "backends/posix/terminal_guard.h"
#include "backends/posix/terminal_profile.h"

namespace vx {

bool PosixPlatform::is_terminal(int in_fd, int out_fd) {
  return isatty(in_fd) == 1 && isatty(out_fd) == 1;
}

bool PosixPlatform::attached_to_terminal() {
  return is_terminal(STDIN_FILENO, STDOUT_FILENO);
}

PosixPlatform::PosixPlatform(int in_fd, int out_fd)
    : PosixPlatform(in_fd, out_fd, traits_for(TerminalEnvironment::from_process())) {}

PosixPlatform::PosixPlatform(int in_fd, int out_fd, const TerminalTraits& traits)
    : in_fd_(in_fd), out_fd_(out_fd), decoder_(traits.keys), renderer_(traits) {
  frame_.reserve(64 * 1024);
  guard::save(in_fd_, out_fd_);
  guard::install_handlers();
  engage();
}

PosixPlatform::~PosixPlatform() {
  guard::restore();
  guard::remove_handlers();
}

void PosixPlatform::engage() {
  guard::engage();
  update_size();
}

void PosixPlatform::update_size() {
  struct winsize ws {};
  if (ioctl(out_fd_, TIOCGWINSZ, &ws) < 0) ws = {};
  renderer_.resize(ws.ws_row, ws.ws_col);  // 0x0 counts as 80x25
}

int64_t PosixPlatform::now_ms() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1'000'000;
}

void PosixPlatform::write_all(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // A write to a terminal that takes no output blocks; a termination
    // signal interrupts it and must end the program rather than wait.
    if (guard::termination_pending()) guard::die_by(guard::take_termination());
    ssize_t w = write(out_fd_, bytes.data() + done, bytes.size() - done);
    if (w > 0) {
      done += static_cast<size_t>(w);
    } else if (w < 0 && errno == EINTR) {
      continue;
    } else if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      struct pollfd p = {out_fd_, POLLOUT, 0};
      if (poll(&p, 1, 1000) < 0 && errno != EINTR) terminal_gone();
      if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) terminal_gone();
    } else {
      terminal_gone();
    }
  }
}

void PosixPlatform::present(const Screen& screen) {
  renderer_.draw(screen, frame_);
  if (!frame_.empty()) write_all(frame_);
  frame_.clear();
}

void PosixPlatform::bell(const Screen& screen) {
  // The cells drawn so far go before the bell, later ones after it.
  renderer_.draw(screen, frame_);
  frame_ += '\a';
}

void PosixPlatform::finish(const Screen& screen) {
  present(screen);
  guard::hold_key_signals();
  guard::restore();
}

void PosixPlatform::terminal_gone() {
  // Nobody is left to see anything; put back what can be put back and end
  // at once rather than spin on a dead descriptor.
  guard::restore();
  _exit(1);
}

void PosixPlatform::read_input(std::vector<KeyPress>& out) {
  ssize_t n = read(in_fd_, buf_, sizeof buf_);
  if (n > 0) {
    decoder_.feed(std::string_view(buf_, static_cast<size_t>(n)), now_ms(), out);
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
    terminal_gone();  // end of file or EIO: the terminal has hung up
  }
}

void PosixPlatform::suspend(const Screen& screen) {
  guard::restore();
  guard::raise_default(SIGTSTP);
  // Stopped here until SIGCONT.
  guard::install_handlers();
  guard::take_resume();
  engage();
  present(screen);
}

// The flags are what counts; the wake pipe only ends a wait, and is emptied
// when a wait ends by it, so a key costs no read of it.
void PosixPlatform::handle_signals(const Screen& screen) {
  if (int sig = guard::take_termination()) guard::die_by(sig);
  if (guard::take_suspend()) suspend(screen);
  if (guard::take_resume()) {
    // Stopped and continued by someone else: the terminal may have been
    // used meanwhile, so set it up again and repaint everything.
    engage();
  }
  if (guard::take_resize()) update_size();
}

void PosixPlatform::read_keys(std::vector<KeyPress>& out, bool wait, int64_t deadline_ms,
                              const Screen& screen) {
  handle_signals(screen);
  struct pollfd fds[2] = {{in_fd_, POLLIN, 0}, {guard::wake_fd(), POLLIN, 0}};
  const nfds_t nfds = fds[1].fd >= 0 ? 2 : 1;

  // What has arrived already, without waiting. The console looks at every
  // event point, some hundreds of times in a redraw; one look at the
  // terminal a millisecond is as good for telling keys from the traps of
  // their moment, and keeps a redraw to a system call or two. A wait comes
  // straight after such a look by the console, so it goes to poll(2) at
  // once: input there ends it without delay.
  if (!wait) {
    const int64_t now = now_ms();
    if (now != last_look_ms_ && poll(fds, 1, 0) > 0) {
      if (fds[0].revents & POLLIN) {
        read_input(out);
      } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
        terminal_gone();
      }
    }
    last_look_ms_ = now;
  }
  decoder_.advance(now_ms(), out);
  if (!wait || !out.empty()) return;

  present(screen);
  const int64_t until = sooner_deadline(deadline_ms, decoder_.deadline());
  int timeout = -1;
  if (until >= 0) {
    int64_t left = until - now_ms();
    timeout = left <= 0 ? 0 : static_cast<int>(std::min<int64_t>(left, 1 << 30));
  }
  fds[0].revents = fds[1].revents = 0;
  int ready = poll(fds, nfds, timeout);
  if (ready > 0) {
    if (fds[0].revents & POLLIN) {
      read_input(out);
    } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
      terminal_gone();
    }
  } else if (ready < 0 && errno != EINTR) {
    terminal_gone();
  }
  if (ready > 0 && (fds[1].revents & POLLIN)) guard::drain_wake();
  handle_signals(screen);
  decoder_.advance(now_ms(), out);
}

}  // namespace vx
