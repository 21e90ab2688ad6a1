// The real program on a pty behind libvterm under signals: each termination
// signal, suspend and resume under a parent that does job control, stop and
// continue, crash signals sent from outside and real faults in a program on
// the same backend, and signals the program was started with ignored. After
// each, the terminal must be as it was before the program started.
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/calc_terminal.h"
#include "tests/harness/pty_session.h"
#include "tests/harness/target_command.h"

namespace vx::test {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kF10 = kF10Bytes;
// What the terminal shows before the program starts, to check that the
// program gives the main screen back untouched.
constexpr std::string_view kBefore = "before the program";

// Crash signals end the program with a core dump where allowed; the tests
// want the status, not the files.
const bool g_no_cores = [] {
  struct rlimit none = {0, 0};
  return setrlimit(RLIMIT_CORE, &none) == 0;
}();

// Runs argv after printing kBefore on the main screen; exec keeps the
// program (or the launcher) the session leader.
std::vector<std::string> after_banner(const std::vector<std::string>& argv) {
  std::string cmd = "printf '%s' '" + std::string(kBefore) + "'; exec";
  for (size_t i = 0; i < argv.size(); ++i) cmd += " \"${" + std::to_string(i + 1) + "}\"";
  std::vector<std::string> out = {"/bin/sh", "-c", cmd, "sh"};
  out.insert(out.end(), argv.begin(), argv.end());
  return out;
}

// The program started by the launcher with these options.
std::vector<std::string> launched(const std::vector<std::string>& options) {
  std::vector<std::string> argv = target_command({LAUNCH_BIN});
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back("--");
  std::ranges::copy(target_command({VELTRANOX_BIN}), std::back_inserter(argv));
  return argv;
}

// The terminal as the program found it: modes, cursor shown where it was,
// main screen with only what was there before.
::testing::AssertionResult restored(const PtySession& s) {
  auto t = s.termios();
  if (!t) return ::testing::AssertionFailure() << "no termios";
  if (!same_termios(*t, fresh_termios())) return ::testing::AssertionFailure() << "termios differ";
  if (s.alt_screen()) return ::testing::AssertionFailure() << "still on the alternate screen";
  if (!s.cursor_visible()) return ::testing::AssertionFailure() << "cursor hidden";
  // libvterm keeps bracketed paste to itself, so the bytes tell: off again
  // after the last time it was turned on.
  const std::string& raw = s.raw();
  if (size_t on = raw.rfind("\x1b[?2004h");
      on != std::string::npos && raw.find("\x1b[?2004l", on) == std::string::npos) {
    return ::testing::AssertionFailure() << "bracketed paste left on";
  }
  auto [row, col] = s.screen().cursor();
  if (row != 1 || col != static_cast<int>(kBefore.size()) + 1) {
    return ::testing::AssertionFailure() << "cursor at " << row << "," << col;
  }
  std::string want = std::string(kBefore) + std::string(80 - kBefore.size(), ' ');
  if (s.row_text(1) != want) return ::testing::AssertionFailure() << "row 1: " << s.row_text(1);
  for (int r = 2; r <= s.screen().rows(); ++r) {
    if (s.row_text(r) != std::string(80, ' ')) {
      return ::testing::AssertionFailure() << "main screen row " << r << ": " << s.row_text(r);
    }
  }
  return ::testing::AssertionSuccess();
}

// Every cell as the terminal shows it, for comparing two moments.
std::vector<TermCell> cells(const PtySession& s) {
  std::vector<TermCell> out;
  for (int r = 1; r <= s.screen().rows(); ++r) {
    for (int c = 1; c <= s.screen().cols(); ++c) out.push_back(s.cell(r, c));
  }
  return out;
}

bool same_cells(const std::vector<TermCell>& a, const std::vector<TermCell>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const TermCell &x = a[i], &y = b[i];
    if (x.chars != y.chars || !(x.fg == y.fg) || !(x.bg == y.bg) || x.blink != y.blink) {
      return false;
    }
  }
  return true;
}

// Field 3 of /proc/PID/stat: R, S, T, Z...; 0 when the process is gone.
char proc_state(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(f, line)) return 0;
  size_t paren = line.rfind(')');
  return paren + 2 < line.size() ? line[paren + 2] : 0;
}

// A line of /proc/PID/status, such as "SigIgn", as its value.
std::string proc_status(pid_t pid, const std::string& key) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(f, line);) {
    if (line.starts_with(key + ":")) {
      size_t v = line.find_first_not_of(" \t", key.size() + 1);
      return v == std::string::npos ? "" : line.substr(v);
    }
  }
  return "";
}

// Whether sig is in a signal mask line of /proc/PID/status (hexadecimal).
bool in_mask(const std::string& hex, int sig) {
  unsigned long long mask = std::stoull(hex, nullptr, 16);
  return (mask >> (sig - 1)) & 1;
}

// The system call the process is blocked in, or -1 when it is running or not
// in one.
long blocked_syscall(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/syscall");
  std::string first;
  if (!(f >> first) || first == "running") return -1;
  try {
    return std::stol(first);
  } catch (const std::exception&) {
    return -1;
  }
}

// The number /proc shows for a process blocked in write(2). Under emulation
// it is the number on the machine that runs the emulator, not this CPU's
// SYS_write: a child that blocks writing to a full pipe tells it.
long write_syscall_number() {
  if (!kUnderEmulation) return SYS_write;
  static const long number = [] {
    int p[2];
    if (pipe(p) != 0) return -1L;
    pid_t child = fork();
    if (child == 0) {
      close(p[0]);
      char buf[4096] = {};
      for (;;) (void)!write(p[1], buf, sizeof buf);
    }
    close(p[1]);
    long n = -1;
    for (int i = 0; i < 500 && n < 0; ++i) {
      std::this_thread::sleep_for(milliseconds(10));
      n = blocked_syscall(child);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(p[0]);
    return n;
  }();
  return number;
}

int open_fds(pid_t pid) {
  int n = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    ++n;
  }
  return n;
}

bool wait_for(const std::function<bool()>& pred, milliseconds timeout = milliseconds(5000)) {
  auto deadline = Clock::now() + timeout;
  while (!pred()) {
    if (Clock::now() > deadline) return false;
    usleep(2000);
  }
  return true;
}

// Every signal whose default action ends the process (SIGKILL aside), and
// how many runs it gets: several for those that the terminal or the session
// sends (the program leaves through its main loop) and for the faults (the
// crash handler restores the terminal and raises the signal again); one for
// each of the rest, which take one of those two paths.
struct SignalCase {
  int sig;
  int runs;
};

std::vector<SignalCase> signals_that_end_the_program() {
  std::vector<SignalCase> cases;
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) cases.push_back({sig, 5});
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL}) cases.push_back({sig, 5});
  for (int sig : {SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGSYS,
                  SIGTRAP, SIGIO, SIGPWR, SIGRTMIN, SIGRTMIN + 1}) {
    cases.push_back({sig, 1});
  }
  // qemu-user keeps the host's last real-time signals for itself: under it no
  // program can be sent SIGRTMAX (kill(2) says EINVAL).
  if (!kUnderEmulation) cases.push_back({SIGRTMAX, 1});
#ifdef SIGSTKFLT
  cases.push_back({SIGSTKFLT, 1});
#endif
  return cases;
}

// The signal comes while the program waits with something typed: the
// terminal is as it was before the program, and the status is death by the
// signal.
TEST(Signals, EachSignalThatEndsTheProgramRestoresTheTerminalAndEndsByIt) {
  for (const SignalCase& c : signals_that_end_the_program()) {
    for (int run = 0; run < c.runs; ++run) {
      SCOPED_TRACE(::testing::Message()
                   << "signal " << c.sig << " (" << strsignal(c.sig) << "), run " << run);
      PtySession s(after_banner(target_command({VELTRANOX_BIN})));
      ASSERT_TRUE(s.wait_until(in_first_field)) << s.seen();
      ASSERT_TRUE(s.send("3.2"));
      ASSERT_TRUE(s.wait_until([](const PtySession& p) {
        return p.row_text(10).find("3.2") != std::string::npos;
      })) << s.seen();
      auto sent = Clock::now();
      ASSERT_TRUE(s.kill(c.sig));
      EXPECT_EQ(s.wait_exit(), ExitStatus::killed_by(c.sig));
      // Generous for a loaded machine; it takes a few milliseconds.
      EXPECT_LT(Clock::now() - sent, milliseconds(1000) * kTimeScale);
      EXPECT_TRUE(restored(s)) << s.seen();
    }
  }
}

// The last key of the exit screen, then Ctrl+C again and again in the
// instant after it, when the terminal's modes (ISIG among them) are back: the
// program still ends as it normally does, with status 0 and the terminal as
// it was. (Before the fix, about half such runs died by SIGINT.)
TEST(Signals, CtrlCRightAfterTheLastKeyDoesNotSpoilTheNormalEnd) {
  const int kRuns = 8;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    PtySession s(after_banner(target_command({VELTRANOX_BIN})));
    ASSERT_TRUE(s.wait_until(in_first_field)) << s.screen_text();
    // F10, and Ctrl+K to skip the one-second pause.
    ASSERT_TRUE(s.send(std::string(kF10) + "\x0b"));
    ASSERT_TRUE(s.wait_for_text("Press any key to exit this screen")) << s.screen_text();
    ASSERT_TRUE(s.send("q"));
    auto until = Clock::now() + milliseconds(150);
    while (Clock::now() < until && s.send("\x03", milliseconds(50))) {
    }
    EXPECT_EQ(s.wait_exit(), ExitStatus::exit_code(0));
    // Only the modes are compared: the terminal echoes the Ctrl+Cs that come
    // after the restore as ^C on the main screen, and each of them also
    // flushes the output the terminal has not read yet (POSIX, unless
    // NOFLSH), which at this rate can be the restore's own escape sequence.
    auto t = s.termios();
    ASSERT_TRUE(t);
    EXPECT_TRUE(same_termios(*t, fresh_termios()));
  }
}

// A terminal that stops taking output (a frozen window, a stalled link) leaves
// the program blocked in write(2). A termination signal must still end it:
// the write is abandoned, restore() gives up on the escape sequences after a
// while, and the modes are put back all the same.
TEST(Signals, TerminationEndsTheProgramWhileTheTerminalTakesNoOutput) {
  PtySession s(after_banner(target_command({VELTRANOX_BIN})));
  ASSERT_TRUE(s.wait_until(in_first_field)) << s.screen_text();
  // Each resize makes a full repaint; nothing reads them until the pty's
  // buffer is full and the program blocks.
  bool blocked = false;
  for (int i = 0; i < 5000 && !blocked; ++i) {
    s.resize(i % 2 ? 30 : 25, i % 2 ? 100 : 80);
    if (i % 16 == 15) {
      blocked = wait_for([&] { return blocked_syscall(s.pid()) == write_syscall_number(); },
                         milliseconds(20));
    }
  }
  ASSERT_TRUE(blocked) << "the program never blocked in write: in system call "
                       << blocked_syscall(s.pid()) << ", state " << proc_state(s.pid());
  auto sent = Clock::now();
  ASSERT_TRUE(s.kill(SIGTERM));
  // Still reading nothing: the program must end on its own.
  ASSERT_TRUE(wait_for([&] { return proc_state(s.pid()) == 'Z'; }, milliseconds(10000)))
      << "still running: state " << proc_state(s.pid()) << ", in system call "
      << blocked_syscall(s.pid());
  EXPECT_LT(Clock::now() - sent, milliseconds(3000) * kTimeScale);
  EXPECT_EQ(s.wait_exit(), ExitStatus::killed_by(SIGTERM));
  auto t = s.termios();
  ASSERT_TRUE(t);
  EXPECT_TRUE(same_termios(*t, fresh_termios()));
}

// The program is a foreground job under a parent that does job control, as
// under a shell: a default-action SIGTSTP really stops it (the pty's session
// leader alone would be an orphaned process group, where the kernel discards
// it).
TEST(Signals, SuspendRestoresTheTerminalAndResumeRepaintsTheSameScreen) {
  PtySession s(after_banner(launched({"--ignore", "HUP", "--job"})));
  ASSERT_TRUE(s.wait_until(in_first_field)) << s.screen_text();
  pid_t pid = child_of(s.pid());
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(s.send("7.5"));
  ASSERT_TRUE(s.wait_until(
      [](const PtySession& p) { return p.row_text(10).find("7.5") != std::string::npos; }));
  ASSERT_TRUE(s.settle());
  const std::vector<TermCell> shown = cells(s);
  const int fds = open_fds(pid);

  const int kCycles = 20;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    ASSERT_EQ(kill(pid, SIGTSTP), 0);
    ASSERT_TRUE(wait_for([&] { return proc_state(pid) == 'T'; }))
        << "not stopped: state " << proc_state(pid);
    ASSERT_TRUE(s.wait_until([](const PtySession& p) { return !p.alt_screen(); }));
    EXPECT_TRUE(restored(s));

    ASSERT_EQ(kill(pid, SIGCONT), 0);
    ASSERT_TRUE(s.wait_until([&](const PtySession& p) {
      return p.alt_screen() && same_cells(cells(p), shown);
    })) << s.screen_text();
    EXPECT_FALSE(s.cursor_visible());
    auto t = s.termios();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->c_lflag & (ICANON | ECHO | ISIG), 0u) << "raw mode again";
    EXPECT_EQ(open_fds(pid), fds);
  }
  // Keys work on, and the ignored SIGHUP stayed ignored through the resumes.
  ASSERT_TRUE(s.send("1"));
  EXPECT_TRUE(s.wait_until([](const PtySession& p) {
    return p.row_text(10).find("7.51") != std::string::npos;
  })) << s.screen_text();
  // (Under emulation /proc shows the emulator's own dispositions: it catches
  // every fatal signal and hands it to the program as the program asked.)
  if (!kUnderEmulation) {
    EXPECT_TRUE(in_mask(proc_status(pid, "SigIgn"), SIGHUP));
  }
  end_normally(s);
  EXPECT_TRUE(restored(s));
}

// SIGSTOP cannot be caught: the terminal stays as the program left it, and on
// SIGCONT the program sets it up again and repaints everything, since the
// terminal may have been used meanwhile.
TEST(Signals, StopAndContinueRepaintTheSameScreen) {
  PtySession s(after_banner(target_command({VELTRANOX_BIN})));
  ASSERT_TRUE(s.wait_until(in_first_field)) << s.screen_text();
  ASSERT_TRUE(s.send("42"));
  ASSERT_TRUE(s.wait_until(
      [](const PtySession& p) { return p.row_text(10).find("42") != std::string::npos; }));
  ASSERT_TRUE(s.settle());
  const std::vector<TermCell> shown = cells(s);
  const size_t before = s.raw().size();
  ASSERT_TRUE(s.kill(SIGSTOP));
  ASSERT_TRUE(wait_for([&] { return proc_state(s.pid()) == 'T'; }))
      << "not stopped: state " << proc_state(s.pid());
  ASSERT_TRUE(s.kill(SIGCONT));
  // A full repaint comes: the setup sequence again and the whole frame.
  ASSERT_TRUE(s.wait_until([&](const PtySession& p) {
    return p.raw().find("\x1b[?1049h", before) != std::string::npos && same_cells(cells(p), shown);
  })) << s.screen_text();
  ASSERT_TRUE(s.send("5"));
  EXPECT_TRUE(s.wait_until(
      [](const PtySession& p) { return p.row_text(10).find("425") != std::string::npos; }));
  end_normally(s);
  EXPECT_TRUE(restored(s));
}

// Faults the processor raises, in a program on the same backend: the handler
// restores the terminal and the fault, met again with the default action,
// ends the program. Stack overflow needs the alternate signal stack.
TEST(Signals, RealFaultsRestoreTheTerminalAndEndByTheirSignal) {
  struct Case {
    const char* kind;
    int sig;
  };
  const Case cases[] = {{"segv", SIGSEGV},  {"bus", SIGBUS}, {"fpe", SIGFPE},
                        {"abort", SIGABRT}, {"ill", SIGILL}, {"stack", SIGSEGV}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Integer division by zero raises no fault on ARM, POWER and RISC-V:
    // the quotient is just some number there.
#if !defined(__x86_64__) && !defined(__i386__) && !defined(__s390x__)
    if (c.sig == SIGFPE) continue;
#endif
    PtySession s(after_banner(target_command({CRASH_BIN, c.kind})));
    ASSERT_TRUE(s.wait_for_text("ready to fault")) << s.screen_text();
    ASSERT_TRUE(s.alt_screen());
    ASSERT_TRUE(s.send("x"));
    EXPECT_EQ(s.wait_exit(milliseconds(10000)), ExitStatus::killed_by(c.sig));
    EXPECT_TRUE(restored(s));
  }
}

// Started with signals ignored (as under nohup), the program leaves them
// ignored instead of catching them, and one sent is without effect.
TEST(Signals, SignalsIgnoredAtStartStayIgnored) {
  const std::vector<std::vector<int>> cases = {{SIGHUP},
                                               {SIGTERM, SIGINT, SIGQUIT},
                                               {SIGHUP, SIGTERM},
                                               {SIGTSTP},
                                               {SIGPIPE, SIGUSR1, SIGALRM}};
  for (const auto& ignored : cases) {
    std::vector<std::string> options;
    std::string names;
    for (int sig : ignored) {
      std::string name = sigabbrev_np(sig);
      options.insert(options.end(), {"--ignore", name});
      names += name + " ";
    }
    SCOPED_TRACE("ignored: " + names);
    // Without --job the launcher execs the program in its place.
    PtySession s(after_banner(launched(options)));
    ASSERT_TRUE(s.wait_until(in_first_field)) << s.screen_text();
    pid_t pid = s.pid();
    // Under emulation /proc shows the emulator's dispositions, not the
    // program's (the emulator catches every fatal signal and hands it on as
    // the program asked): there only what a signal does can be checked.
    std::string ign = proc_status(pid, "SigIgn"), cgt = proc_status(pid, "SigCgt");
    for (int sig : ignored) {
      if (!kUnderEmulation) {
        EXPECT_TRUE(in_mask(ign, sig)) << sigabbrev_np(sig);
        EXPECT_FALSE(in_mask(cgt, sig)) << sigabbrev_np(sig);
      }
      ASSERT_TRUE(s.kill(sig));
    }
    // Still there and answering keys.
    ASSERT_TRUE(s.send("9"));
    ASSERT_TRUE(s.wait_until([](const PtySession& p) {
      return p.row_text(10).find("9") != std::string::npos;
    })) << s.screen_text();
    EXPECT_NE(proc_state(pid), 'T');
    // Whatever was not ignored is still caught.
    for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGTSTP, SIGPIPE, SIGUSR1, SIGALRM, SIGRTMIN,
                    SIGXCPU}) {
      if (!kUnderEmulation && std::find(ignored.begin(), ignored.end(), sig) == ignored.end()) {
        EXPECT_TRUE(in_mask(cgt, sig)) << sigabbrev_np(sig);
      }
    }
    end_normally(s);
    EXPECT_TRUE(restored(s));
  }
}

}  // namespace
}  // namespace vx::test
