// The terminal platform: keys in through the decoder, frames out through the
// renderer, and a wait that costs nothing while the program waits.
#include "backends/posix/posix_platform.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "backends/posix/system_terminal.h"
#include "backends/posix/terminal_guard.h"
#include "backends/posix/terminal_profile.h"

namespace vx {
namespace {

// How long one wait for a terminal that takes no output lasts before the
// write is tried again.
constexpr int kOutputWaitMs = 1000;

bool try_again(int error) {
  return error == EINTR || error == EAGAIN || error == EWOULDBLOCK;
}

}  // namespace

bool PosixPlatform::is_terminal(int in_fd, int out_fd) {
  return isatty(in_fd) == 1 && isatty(out_fd) == 1;
}

bool PosixPlatform::attached_to_terminal() {
  return is_terminal(STDIN_FILENO, STDOUT_FILENO);
}

PosixPlatform::PosixPlatform(int in_fd, int out_fd)
    : PosixPlatform(std::make_unique<SystemTerminal>(in_fd, out_fd),
                    traits_for(TerminalEnvironment::from_process())) {
  guard::save(in_fd, out_fd);
  guard::install_handlers();
  engage();
}

PosixPlatform::PosixPlatform(std::unique_ptr<TerminalIo> system, const TerminalTraits& traits)
    : system_(std::move(system)), io_(*system_), decoder_(traits.keys), renderer_(traits) {
  frame_.reserve(64 * 1024);
}

PosixPlatform::PosixPlatform(TerminalIo& io, const TerminalTraits& traits)
    : io_(io), decoder_(traits.keys), renderer_(traits) {
  update_size();
}

PosixPlatform::~PosixPlatform() {
  if (!system_) return;
  guard::restore();
  guard::remove_handlers();
}

void PosixPlatform::engage() {
  guard::engage();
  update_size();
}

void PosixPlatform::update_size() {
  const WindowSize size = io_.window_size();
  renderer_.resize(size.rows, size.cols);  // 0x0 counts as 80x25
}

void PosixPlatform::write_all(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // A write to a terminal that takes no output blocks; a termination
    // signal interrupts it and must end the program rather than wait.
    if (guard::termination_pending()) guard::die_by(guard::take_termination());
    const IoResult w = io_.write(bytes.data() + done, bytes.size() - done);
    if (w.bytes > 0) {
      done += w.bytes;  // the rest, if any, in the next write
    } else if (w.error == EAGAIN || w.error == EWOULDBLOCK) {
      // Non-blocking (someone else's setting, which the terminal shares):
      // wait for room, then write again.
      const IoReady room = io_.wait_output(kOutputWaitMs);
      if (room.error != 0 && room.error != EINTR) io_.terminal_gone();
    } else if (w.error != EINTR) {
      io_.terminal_gone();  // EIO, EPIPE, or nothing taken: nobody reads any more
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
  if (!system_) return;
  guard::hold_key_signals();
  guard::restore();
}

// A terminal that has hung up reads as ready: the read gives what was typed
// before, then the end. A wait cut short by a signal finds nothing.
void PosixPlatform::take_input(const IoReady& ready, std::vector<KeyPress>& out) {
  if (ready.ready) {
    read_input(out);
  } else if (ready.error != 0 && ready.error != EINTR) {
    io_.terminal_gone();  // a wait that cannot wait would only spin
  }
}

void PosixPlatform::read_input(std::vector<KeyPress>& out) {
  const IoResult r = io_.read(buf_, sizeof buf_);
  if (r.bytes > 0) {
    decoder_.feed(std::string_view(buf_, r.bytes), now_ms(), out);
  } else if (!try_again(r.error)) {
    io_.terminal_gone();  // end of file or EIO: the terminal has hung up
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
  // What has arrived already, without waiting. The console looks at every
  // event point, some hundreds of times in a redraw; one look at the
  // terminal a millisecond is as good for telling keys from the traps of
  // their moment, and keeps a redraw to a system call or two. A wait comes
  // straight after such a look by the console, so it goes to the system's
  // wait at once: input there ends it without delay.
  if (!wait) {
    const int64_t now = now_ms();
    if (now != last_look_ms_) take_input(io_.wait_input(0), out);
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
  take_input(io_.wait_input(timeout), out);
  handle_signals(screen);
  decoder_.advance(now_ms(), out);
}

}  // namespace vx
