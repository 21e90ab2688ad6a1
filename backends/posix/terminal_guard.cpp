// Saved terminal modes, the restore path and the signal handlers.
#include "backends/posix/terminal_guard.h"

#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/select.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "backends/posix/fd_wait.h"

namespace vx::guard {
namespace {

// Alternate screen, cursor hidden, autowrap off (so the last column is safe to
// write). No keypad or cursor-key mode: the keypad digits stay digits. Mouse
// reporting off, should a program before us have left it on: its reports
// would only get in the way of the keys (and in some terminals CSI M is F1).
// Bracketed paste on, so that a pasted text is told from typing: the
// decoder types it and never takes a function key from it.
constexpr char kEnter[] =
    "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[?9l\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?2004h";
// Colours reset, the screen cleared in the terminal's own default colours
// with the cursor home, autowrap on, bracketed paste off (a shell that wants
// it asks again), main screen back, cursor shown. A terminal without an
// alternate screen (GNU screen with altscreen off, the Linux console) thus
// keeps no picture of ours and gives its prompt the top left; on the others
// the clear falls on the alternate screen, which is left at once. The cursor
// is shown last because some terminals (libvterm among them) keep its
// visibility with the cursor that 1049 saves and restores.
constexpr char kLeave[] = "\x1b[0m\x1b[2J\x1b[H\x1b[?7h\x1b[?2004l\x1b[?1049l\x1b[?25h";
// Back to the main screen before entering the alternate one again when we
// never left it (a resume after SIGSTOP): entering saves the cursor, and a
// second save would lose the main screen's.
constexpr char kMainScreen[] = "\x1b[?1049l";
// How long restore() waits for a terminal that takes no output: a stuck
// terminal must not keep a dying program alive.
constexpr int kRestoreWaitMs = 1000;

int g_in_fd = -1;
int g_out_fd = -1;
struct termios g_saved;
bool g_have_saved = false;
// A word, not a bool: g++ 12 has no lock-free atomics narrower than a word
// on RISC-V.
std::atomic<int> g_engaged{0};
static_assert(std::atomic<int>::is_always_lock_free, "restore() runs in signal handlers");

int g_wake[2] = {-1, -1};
volatile sig_atomic_t g_termination = 0;
volatile sig_atomic_t g_resize = 0;
volatile sig_atomic_t g_suspend = 0;
volatile sig_atomic_t g_resume = 0;

// Every signal whose default action ends the process, but SIGKILL. Those
// sent from outside (or by the terminal) set a flag and the program leaves
// through its main loop; the faults, and those that ask for a core dump
// because something went wrong, restore the terminal in the handler and
// die by the signal again. Realtime signals join the first kind at run time.
constexpr int kTerminationSignals[] = {
    SIGTERM,   SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF,
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};
constexpr int kCrashSignals[] = {
    SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL, SIGSYS, SIGTRAP, SIGXCPU, SIGXFSZ,
#ifdef SIGEMT
    SIGEMT,
#endif
};

// The realtime signals, which end the process by default too.
template <typename Fn>
void for_each_realtime_signal(Fn fn) {
#ifdef SIGRTMIN
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) fn(sig);
#endif
}

// Signals that were ignored when the program started (nohup, a shell
// without job control). They stay ignored, as in ncurses: whoever started us
// asked for that.
bool g_checked_ignored = false;
sigset_t g_ignored_at_start;

void note_if_ignored(int sig) {
  struct sigaction old;
  if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) {
    sigaddset(&g_ignored_at_start, sig);
  }
}

// Only async-signal-safe calls: used by restore() from the crash handlers.
// The descriptor is non-blocking for the duration, so a terminal with room for
// only part of the bytes cannot hold us in write(2); its flags are put back
// at once, since the shell shares them.
void write_fully(int fd, const char* p, size_t n) {
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0 && !(flags & O_NONBLOCK)) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  while (n > 0) {
    FdWait room = {fd, /*for_write=*/true};
    int ready = wait_for_fds(&room, 1, kRestoreWaitMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || !room.ready) break;  // stuck: give up (gone: the write says so)
    ssize_t w = write(fd, p, n);
    if (w > 0) {
      p += w;
      n -= static_cast<size_t>(w);
    } else if (w < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
      continue;
    } else {
      break;  // the terminal is gone or refuses: nothing more to do
    }
  }
  if (flags >= 0 && !(flags & O_NONBLOCK)) fcntl(fd, F_SETFL, flags);
}

// Both ends non-blocking (a full pipe must not hold a handler, an empty one
// the drain) and closed on exec. pipe(2) and fcntl(2), since pipe2(2) is not
// everywhere (macOS has none). A descriptor that select(2) cannot watch (in
// a process started with a thousand open) is no use.
void open_wake_pipe() {
  auto set_up = [](int fd) {
    const int fl = fcntl(fd, F_GETFL);
    const int fd_fl = fcntl(fd, F_GETFD);
    return fd < FD_SETSIZE && fl >= 0 && fd_fl >= 0 && fcntl(fd, F_SETFL, fl | O_NONBLOCK) == 0 &&
           fcntl(fd, F_SETFD, fd_fl | FD_CLOEXEC) == 0;
  };
  if (pipe(g_wake) < 0) {
    g_wake[0] = g_wake[1] = -1;
  } else if (!set_up(g_wake[0]) || !set_up(g_wake[1])) {
    close(g_wake[0]);
    close(g_wake[1]);
    g_wake[0] = g_wake[1] = -1;
  }
}

void wake() {
  int saved_errno = errno;
  if (g_wake[1] >= 0) {
    char b = 1;
    (void)!write(g_wake[1], &b, 1);
  }
  errno = saved_errno;
}

void on_termination(int sig) {
  g_termination = sig;
  wake();
}
void on_resize(int) {
  g_resize = 1;
  wake();
}
void on_suspend(int) {
  g_suspend = 1;
  wake();
}
void on_resume(int) {
  g_resume = 1;
  wake();
}

void on_crash(int sig) {
  restore();
  // SA_RESETHAND has put the default action back: a fault re-executes and
  // dies by it; a signal sent from outside is delivered again on return.
  raise(sig);
}

void set_handler(int sig, void (*fn)(int), int flags) {
  if (sigismember(&g_ignored_at_start, sig) == 1) return;
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = fn;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  sigaction(sig, &sa, nullptr);
}

}  // namespace

bool save(int in_fd, int out_fd) {
  g_in_fd = in_fd;
  g_out_fd = out_fd;
  g_have_saved = tcgetattr(in_fd, &g_saved) == 0;
  return g_have_saved;
}

void engage() {
  if (!g_have_saved) return;
  struct termios raw = g_saved;
  // Bytes as they are typed: no echo, no line editing, no signals from
  // Ctrl+C or Ctrl+Z, no flow control, no CR/LF translation either way.
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  while (tcsetattr(g_in_fd, TCSANOW, &raw) < 0 && errno == EINTR) {
  }
  if (g_engaged.exchange(1) != 0) write_fully(g_out_fd, kMainScreen, sizeof kMainScreen - 1);
  write_fully(g_out_fd, kEnter, sizeof kEnter - 1);
}

void restore() {
  if (g_engaged.exchange(0) == 0) return;
  int saved_errno = errno;
  write_fully(g_out_fd, kLeave, sizeof kLeave - 1);
  while (tcsetattr(g_in_fd, TCSAFLUSH, &g_saved) < 0 && errno == EINTR) {
  }
  errno = saved_errno;
}

void install_handlers() {
  if (!g_checked_ignored) {
    g_checked_ignored = true;
    sigemptyset(&g_ignored_at_start);
    for (int sig : kTerminationSignals) note_if_ignored(sig);
    for (int sig : kCrashSignals) note_if_ignored(sig);
    for_each_realtime_signal(note_if_ignored);
    note_if_ignored(SIGTSTP);
  }
  if (g_wake[0] < 0) open_wake_pipe();
  for (int sig : kTerminationSignals) set_handler(sig, on_termination, 0);
  for_each_realtime_signal([](int sig) { set_handler(sig, on_termination, 0); });
  set_handler(SIGWINCH, on_resize, SA_RESTART);
  set_handler(SIGTSTP, on_suspend, SA_RESTART);
  set_handler(SIGCONT, on_resume, SA_RESTART);
  // Crash handlers run on their own stack, so a stack overflow can still
  // restore the terminal.
  static char alt_stack[64 * 1024];
  stack_t ss;
  memset(&ss, 0, sizeof ss);
  ss.ss_sp = alt_stack;
  ss.ss_size = sizeof alt_stack;
  sigaltstack(&ss, nullptr);
  for (int sig : kCrashSignals) set_handler(sig, on_crash, SA_RESETHAND | SA_ONSTACK);
}

void remove_handlers() {
  auto reset = [](int sig) {
    if (sigismember(&g_ignored_at_start, sig) != 1) signal(sig, SIG_DFL);
  };
  for (int sig : kTerminationSignals) reset(sig);
  for (int sig : kCrashSignals) reset(sig);
  for_each_realtime_signal(reset);
  reset(SIGWINCH);
  reset(SIGTSTP);
  reset(SIGCONT);
}

int wake_fd() {
  return g_wake[0];
}

void drain_wake() {
  char buf[64];
  while (g_wake[0] >= 0 && read(g_wake[0], buf, sizeof buf) > 0) {
  }
}

bool termination_pending() {
  return g_termination != 0;
}

int take_termination() {
  int sig = g_termination;
  g_termination = 0;
  return sig;
}
bool take_resize() {
  bool r = g_resize;
  g_resize = 0;
  return r;
}
bool take_suspend() {
  bool r = g_suspend;
  g_suspend = 0;
  return r;
}
bool take_resume() {
  bool r = g_resume;
  g_resume = 0;
  return r;
}

void hold_key_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGINT, SIGQUIT, SIGTSTP}) sigaddset(&set, sig);
  sigprocmask(SIG_BLOCK, &set, nullptr);
}

void raise_default(int sig) {
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
}

void die_by(int sig) {
  restore();
  raise_default(sig);
  _exit(128 + sig);  // only if the signal did not end the process
}

}  // namespace vx::guard
