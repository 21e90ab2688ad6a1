// PtySession: forkpty, a non-blocking master and a read pump into libvterm.
#include "tests/harness/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>
#include <thread>

#include "tests/harness/target_command.h"

extern char** environ;

namespace vx::test {
namespace {

using Clock = std::chrono::steady_clock;
using Millis = PtySession::Millis;

Millis left_until(Clock::time_point deadline) {
  auto d = std::chrono::ceil<Millis>(deadline - Clock::now());
  return std::max(d, Millis(0));
}

// Variables from the test's environment that would tell the program the
// wrong thing about its terminal (a test run inside tmux, GNU screen or a
// terminal with 24-bit colour must not pass that on).
bool is_terminal_variable(std::string_view entry) {
  std::string_view name = entry.substr(0, entry.find('='));
  return name == "TERM" || name == "TERMINFO" || name == "COLORTERM" || name == "TMUX" ||
         name == "STY" || name == "LANG" || name == "COLUMNS" || name == "LINES" ||
         name == "ESCDELAY" || name.starts_with("LC_") || name.starts_with("NCURSES");
}

std::vector<std::string> program_environment(const PtyOptions& options) {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    if (!is_terminal_variable(*e)) env.emplace_back(*e);
  }
  auto set = [&env](const std::string& name, const std::string& value) {
    std::string prefix = name + "=";
    std::erase_if(env, [&prefix](const std::string& e) { return e.starts_with(prefix); });
    env.push_back(prefix + value);
  };
  set("TERM", "xterm-256color");
  set("LANG", "C.UTF-8");
  for (const auto& [name, value] : options.env) set(name, value);
  return env;
}

std::vector<char*> c_strings(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// The length of the UTF-8 sequence at the start of bytes if it is a valid
// one of a printable character (U+00A0 on, no surrogates), else 0.
size_t printable_utf8(std::string_view bytes) {
  const auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = at(0);
  const size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (n == 0 || lead > 0xF4 || bytes.size() < n) return 0;
  char32_t cp = lead & (0x7F >> n);
  for (size_t i = 1; i < n; ++i) {
    if ((at(i) & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (at(i) & 0x3F);
  }
  const char32_t least[] = {0, 0, 0xA0, 0x800, 0x10000};
  if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return 0;
  return n;
}

// Bytes as C would write them: printable ASCII and printable UTF-8 as they
// are, the rest escaped.
std::string escaped(std::string_view bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (const size_t n = printable_utf8(bytes.substr(i))) {
      out += bytes.substr(i, n);
      i += n;
      continue;
    }
    ++i;
    if (b == 0x1b) {
      out += "\\e";
    } else if (b == '\n') {
      out += "\\n\n";  // a line break too, to keep it readable
    } else if (b == '\r') {
      out += "\\r";
    } else if (b == '\\') {
      out += "\\\\";
    } else if (b >= 0x20 && b < 0x7f) {
      out += static_cast<char>(b);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", b);
      out += hex;
    }
  }
  return out;
}

// A file of /proc/PID as text, or "" when it cannot be read.
std::string proc_file(pid_t pid, const char* name) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/" + name);
  std::ostringstream text;
  text << f.rdbuf();
  return text.str();
}

// Every byte the process has read, from any descriptor (rchar).
std::optional<uint64_t> bytes_read_by(pid_t pid) {
  std::istringstream io(proc_file(pid, "io"));
  for (std::string line; std::getline(io, line);) {
    if (line.starts_with("rchar:")) return std::stoull(line.substr(6));
  }
  return std::nullopt;
}

ExitStatus decode(int status) {
  if (WIFEXITED(status)) return ExitStatus::exit_code(WEXITSTATUS(status));
  return ExitStatus::killed_by(WTERMSIG(status));
}

#ifdef VX_TARGET_EMULATOR
// qemu-user tells of a program's death by a core-dumping signal on its own
// standard error, which is the program's terminal:
//   qemu: uncaught target signal 11 (Segmentation fault) - core dumped
// That line is the emulator's, not the program's: it is taken out before the
// terminal sees the output. Returns the bytes to pass on; the start of a
// report not yet ended by its newline (or what may begin one) stays in held
// until more comes or the output ends.
constexpr std::string_view kEmulatorReport = "qemu: uncaught target signal ";

std::string without_emulator_reports(std::string& held, bool ended) {
  std::string out;
  size_t from = 0;
  for (;;) {
    size_t at = held.find(kEmulatorReport, from);
    size_t end = at == std::string::npos ? at : held.find('\n', at);
    if (at != std::string::npos && (end != std::string::npos || ended)) {
      out.append(held, from, at - from);
      from = end == std::string::npos ? held.size() : end + 1;
      continue;
    }
    size_t keep = 0;
    if (at != std::string::npos) {
      keep = held.size() - at;
    } else if (!ended) {
      for (size_t n = std::min(kEmulatorReport.size() - 1, held.size() - from); n > 0; --n) {
        if (std::string_view(held).ends_with(kEmulatorReport.substr(0, n))) {
          keep = n;
          break;
        }
      }
    }
    out.append(held, from, held.size() - from - keep);
    held.erase(0, held.size() - keep);
    return out;
  }
}
#endif

}  // namespace

std::ostream& operator<<(std::ostream& os, const ExitStatus& s) {
  if (s.exited) return os << "exit code " << s.code;
  return os << "killed by signal " << s.signal << " (" << strsignal(s.signal) << ")";
}

bool same_termios(const struct termios& a, const struct termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

PtyLaunch launch_on_pty(const std::vector<std::string>& argv, const PtyOptions& options) {
  PtyLaunch out;
  if (argv.empty()) return out;
  // Everything the child needs is built before the fork.
  std::vector<std::string> args = argv;
  std::vector<std::string> env = program_environment(options);
  std::vector<char*> c_argv = c_strings(args);
  std::vector<char*> c_env = c_strings(env);
  struct winsize ws {};
  ws.ws_row = static_cast<unsigned short>(options.rows);
  ws.ws_col = static_cast<unsigned short>(options.cols);

  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return out;
  // Later sessions' children must not hold this master open.
  fcntl(master, F_SETFD, FD_CLOEXEC);
  // In the pty's input queue before the program exists.
  for (size_t done = 0; done < options.typed_ahead.size();) {
    ssize_t w =
        ::write(master, options.typed_ahead.data() + done, options.typed_ahead.size() - done);
    if (w <= 0 && errno != EINTR) break;
    if (w > 0) done += static_cast<size_t>(w);
  }
  // Closed by a successful exec, or given errno when exec fails: the parent
  // waits on it so that the program really runs (with the pty as its
  // controlling terminal) when this returns.
  int exec_pipe[2];
  if (pipe2(exec_pipe, O_CLOEXEC) != 0) {
    ::close(master);
    ::close(slave);
    return out;
  }
  pid_t pid = fork();
  if (pid < 0) {
    for (int fd : {master, slave, exec_pipe[0], exec_pipe[1]}) ::close(fd);
    return out;
  }
  if (pid == 0) {
    ::close(master);
    if (login_tty(slave) != 0) _exit(127);
    if (options.allow_tracing) prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    // The test runner's signal settings are no business of the program.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execvpe(c_argv[0], c_argv.data(), c_env.data());
    int err = errno;
    (void)!::write(exec_pipe[1], &err, sizeof err);
    static const char kMsg[] = "pty_session: cannot run the program\n";
    (void)!::write(STDERR_FILENO, kMsg, sizeof kMsg - 1);
    _exit(127);
  }
  ::close(slave);
  ::close(exec_pipe[1]);
  int err = 0;
  ssize_t n = -1;
  pollfd p{exec_pipe[0], POLLIN, 0};
  auto deadline = Clock::now() + std::chrono::seconds(10);
  for (;;) {
    int ready = ::poll(&p, 1, static_cast<int>(left_until(deadline).count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready > 0) {
      n = ::read(exec_pipe[0], &err, sizeof err);
      if (n < 0 && errno == EINTR) continue;
    }
    break;
  }
  ::close(exec_pipe[0]);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  out.master = master;
  out.pid = pid;
  out.ran = n == 0;
  return out;
}

PtySession::PtySession(std::vector<std::string> argv, PtyOptions options)
    : emu_(options.rows, options.cols, options.alt_screen),
      deadline_(Clock::now() + options.limit * kTimeScale),
      limit_(options.limit * kTimeScale),
      report_give_ups_(options.report_give_ups) {
  // Answers to the program's queries go back to it, as from a real terminal.
  emu_.on_reply([this](std::string_view s) {
    if (master_ >= 0) (void)write_input(s.data(), s.size());
  });
  if (!options.typed_ahead.empty()) {
    uncountable_ = "bytes were typed ahead, which it may have read before it drew";
  }
  PtyLaunch launch = launch_on_pty(argv, options);
  master_ = launch.master;
  pid_ = launch.pid;
  running_ = launch.ran;
}

PtySession::~PtySession() {
  if (pid_ > 0 && !status_) {
    // The whole session's process group: a shell's children too.
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  if (master_ >= 0) ::close(master_);
}

bool PtySession::past_deadline() const {
  return Clock::now() >= deadline_;
}

PtySession::TimePoint PtySession::wait_end(Millis timeout) const {
  return std::min(Clock::now() + timeout, deadline_);
}

std::string PtySession::seen() const {
  constexpr size_t kLastBytes = 600;
  // Numbered rows without their trailing blanks; the blank rows at the
  // bottom as one line.
  std::string out = "the terminal shows:\n";
  int last = emu_.rows();
  while (last > 0 && row_text(last).find_first_not_of(' ') == std::string::npos) --last;
  for (int r = 1; r <= last; ++r) {
    std::string row = row_text(r);
    row.erase(row.find_last_not_of(' ') + 1);
    out += (r < 10 ? " " : "") + std::to_string(r) + "|" + row + "\n";
  }
  if (last < emu_.rows()) {
    out += "(rows " + std::to_string(last + 1) + "-" + std::to_string(emu_.rows()) + " blank)\n";
  }
  const size_t from = raw_.size() > kLastBytes ? raw_.size() - kLastBytes : 0;
  out += "the last " + std::to_string(raw_.size() - from) + " of " + std::to_string(raw_.size()) +
         " bytes from the program:\n" + escaped(std::string_view(raw_).substr(from)) + "\n";
  return out;
}

void PtySession::gave_up(const std::string& what, const std::string& why) {
  if (!report_give_ups_) return;
  // The first few are enough to see what went wrong; the deadline is told once.
  constexpr int kReports = 3;
  if (reports_ > kReports) return;
  std::string text;
  if (reports_++ == kReports) {
    text = "pty_session: further waits that give up are not shown\n";
  } else {
    text = "pty_session: " + what + " gave up: " + why + "\n" + seen();
  }
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
}

// Why a wait that ran out of time stopped: its own timeout or the session's deadline.
std::string PtySession::ran_out(Millis timeout) const {
  if (past_deadline()) {
    return "the session's deadline (" + std::to_string(limit_.count()) +
           " ms from its start) has passed";
  }
  return "nothing came within " + std::to_string(timeout.count()) + " ms";
}

void PtySession::take(std::string_view bytes) {
#ifdef VX_TARGET_EMULATOR
  held_ += bytes;
  std::string passed = without_emulator_reports(held_, eof_);
  bytes = passed;
#endif
  raw_ += bytes;
  emu_.feed(bytes);
}

bool PtySession::read_some(Millis timeout) {
  if (master_ < 0 || eof_) return false;
  auto deadline = Clock::now() + timeout;
  pollfd p{master_, POLLIN, 0};
  for (;;) {
    int n = ::poll(&p, 1, static_cast<int>(left_until(deadline).count()));
    if (n > 0) break;
    if (n == 0 || errno != EINTR) return false;
  }
  bool got = false;
  char buf[65536];
  for (;;) {
    ssize_t r = ::read(master_, buf, sizeof buf);
    if (r > 0) {
      take(std::string_view(buf, static_cast<size_t>(r)));
      got = true;
    } else if (r < 0 && errno == EINTR) {
      continue;
    } else if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      break;
    } else {
      // 0 or EIO: every slave descriptor is closed, nothing more will come.
      eof_ = true;
      take({});  // whatever was held back
      break;
    }
  }
  return got;
}

void PtySession::pump() {
  read_some(Millis(0));
}

bool PtySession::send(std::string_view bytes, Millis timeout) {
  // Once every slave descriptor is closed the kernel still accepts input,
  // but nobody can read it. That is not reported as giving up: a test may
  // type until the program has gone, and what made it go shows in the waits.
  if (master_ < 0 || eof_) return false;
  auto deadline = wait_end(timeout);
  size_t done = 0;
  while (done < bytes.size()) {
    pollfd p{master_, static_cast<short>(POLLOUT | (eof_ ? 0 : POLLIN)), 0};
    int n = ::poll(&p, 1, static_cast<int>(left_until(deadline).count()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      gave_up("sending " + std::to_string(bytes.size()) + " bytes",
              std::to_string(done) + " were taken; " + ran_out(timeout));
      return false;
    }
    if (p.revents & POLLIN) read_some(Millis(0));
    if (eof_ || (p.revents & (POLLERR | POLLNVAL | POLLHUP))) return false;
    if (p.revents & POLLOUT) {
      ssize_t w = write_input(bytes.data() + done, bytes.size() - done);
      if (w > 0) {
        done += static_cast<size_t>(w);
      } else if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        return false;
      }
    }
  }
  return true;
}

bool PtySession::wait_for(const std::function<bool(const PtySession&)>& pred, Millis timeout,
                          const std::string& what) {
  auto deadline = wait_end(timeout);
  pump();
  for (;;) {
    if (pred(*this)) return true;
    if (eof_ || master_ < 0) {
      gave_up(what, "the program's output has ended");
      return false;
    }
    Millis left = left_until(deadline);
    if (left.count() == 0) {
      gave_up(what, ran_out(timeout));
      return false;
    }
    read_some(left);
  }
}

bool PtySession::wait_until(const std::function<bool(const PtySession&)>& pred, Millis timeout) {
  return wait_for(pred, timeout, "a wait for the screen");
}

bool PtySession::wait_for_text(std::string_view text, Millis timeout) {
  return wait_for([text](const PtySession& s) { return s.screen().contains(text); }, timeout,
                  "a wait for \"" + std::string(text) + "\"");
}

bool PtySession::settle(Millis quiet, Millis timeout) {
  auto deadline = wait_end(timeout);
  for (;;) {
    if (eof_ || master_ < 0) return true;
    Millis wait = std::min(quiet, left_until(deadline));
    // No output for a full quiet spell: settled. For less: out of time.
    if (!read_some(wait)) {
      if (wait == quiet) return true;
      gave_up("a wait for " + std::to_string(quiet.count()) + " ms without output",
              "output kept coming; " + ran_out(timeout));
      return false;
    }
  }
}

ssize_t PtySession::write_input(const char* bytes, size_t n) {
  // The program's reads so far are those of its start (the loader's among
  // them); what it reads from here on is the input counted in sent_.
  if (!read_base_ && uncountable_.empty()) {
    if (raw_.empty()) {
      uncountable_ = "input went to it before its first output";
    } else if (auto r = bytes_read_by(pid_)) {
      read_base_ = r;
    } else {
      uncountable_ = "its reads cannot be counted (no /proc/" + std::to_string(pid_) + "/io)";
    }
  }
  ssize_t w = ::write(master_, bytes, n);
  if (w > 0) sent_ += static_cast<uint64_t>(w);
  return w;
}

std::string PtySession::busy_with() const {
  if (!uncountable_.empty()) return uncountable_;
  // The reads first: asleep after it has read everything is done; asleep
  // and then read everything may be busy again.
  if (read_base_) {
    auto now = bytes_read_by(pid_);
    if (!now) return "its reads cannot be counted any more";
    const uint64_t taken = *now - *read_base_;
    if (taken < sent_) {
      return "it has read " + std::to_string(taken) + " of the " + std::to_string(sent_) +
             " bytes sent";
    }
  }
  const std::string stat = proc_file(pid_, "stat");
  const size_t paren = stat.rfind(')');
  const char state = paren != std::string::npos && paren + 2 < stat.size() ? stat[paren + 2] : '?';
  std::string wchan = proc_file(pid_, "wchan");
  while (!wchan.empty() && std::isspace(static_cast<unsigned char>(wchan.back()))) wchan.pop_back();
  bool in_wait =
      wchan.find("poll") != std::string::npos || wchan.find("select") != std::string::npos;
  if (wchan.empty() || wchan == "0") {
    // A kernel that does not say where a process sleeps: asleep with all its
    // output taken, it is not held in a write, so it waits for input.
    pollfd p{master_, POLLIN, 0};
    in_wait = ::poll(&p, 1, 0) == 0;
  }
  if (state == 'S' && in_wait) return {};
  std::string doing = "it has read all input but is in state ";
  doing += state;
  if (!wchan.empty() && wchan != "0") doing += ", in " + wchan;
  return doing;
}

bool PtySession::wait_idle(Millis timeout) {
  const std::string what = "a wait for the program to take in its input";
  auto deadline = wait_end(timeout);
  for (;;) {
    pump();
    // A program that has ended waits for nothing.
    if (eof_ || master_ < 0 || status_) {
      gave_up(what, "the program's output has ended");
      return false;
    }
    std::string busy = busy_with();
    if (busy.empty()) return true;
    if (!uncountable_.empty()) {
      gave_up(what, busy);
      return false;
    }
    Millis left = left_until(deadline);
    if (left.count() == 0) {
      gave_up(what, busy + "; " + ran_out(timeout));
      return false;
    }
    // Nothing to poll for a change of the program's state: short steps,
    // reading its output meanwhile.
    read_some(std::min(left, Millis(5)));
  }
}

void PtySession::resize(int rows, int cols) {
  if (master_ >= 0) {
    struct winsize ws {};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &ws);
  }
  emu_.resize(rows, cols);
}

bool PtySession::kill(int sig) {
  if (pid_ <= 0 || status_) return false;
  return ::kill(pid_, sig) == 0;
}

void PtySession::close_master() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
  eof_ = true;
}

std::optional<ExitStatus> PtySession::wait_exit(Millis timeout) {
  if (status_ || pid_ <= 0) return status_;
  auto deadline = wait_end(timeout);
  for (;;) {
    int st = 0;
    pid_t r = waitpid(pid_, &st, WNOHANG);
    if (r == pid_) {
      status_ = decode(st);
      pump();  // what it wrote before it ended
      return status_;
    }
    if (r < 0 && errno != EINTR) return std::nullopt;
    Millis left = left_until(deadline);
    if (left.count() == 0) {
      gave_up("a wait for the program's end", "it still runs; " + ran_out(timeout));
      return std::nullopt;
    }
    // There is no descriptor for "child ended" to poll with the master, so
    // the wait goes in short steps, reading output meanwhile.
    Millis step = std::min(left, Millis(5));
    if (!eof_ && master_ >= 0) {
      read_some(step);
    } else {
      std::this_thread::sleep_for(step);
    }
  }
}

std::optional<struct termios> PtySession::termios() const {
  struct termios t {};
  if (master_ < 0 || tcgetattr(master_, &t) != 0) return std::nullopt;
  return t;
}

}  // namespace vx::test
