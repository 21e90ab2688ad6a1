// The terminal goes away (the pty master is closed, as when a terminal window
// is closed): the program must end within a second without spinning, whether
// SIGHUP reaches it at its default action, ignored (nohup), blocked, or not at
// all (no controlling terminal), and whether it is the session leader or a
// job under one. CPU time comes from /proc/PID/stat.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/calc_terminal.h"
#include "tests/harness/pty_session.h"
#include "tests/harness/target_command.h"

namespace vx::test {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

struct ProcStat {
  char state = 0;
  long cpu = 0;                 // utime + stime, in clock ticks
  unsigned long long born = 0;  // start time, which tells a reused pid apart
};

std::optional<ProcStat> proc_stat(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(f, line)) return std::nullopt;
  // After "pid (comm) ": state is field 3, utime and stime fields 14 and 15,
  // starttime field 22.
  size_t paren = line.rfind(')');
  if (paren == std::string::npos) return std::nullopt;
  std::istringstream rest(line.substr(paren + 2));
  ProcStat st;
  rest >> st.state;
  std::string skip;
  for (int field = 4; field <= 13; ++field) rest >> skip;
  long utime = 0, stime = 0;
  rest >> utime >> stime;
  for (int field = 16; field <= 21; ++field) rest >> skip;
  rest >> st.born;
  if (!rest) return std::nullopt;
  st.cpu = utime + stime;
  return st;
}

// The program as it was at the start, or nothing once it has gone (a pid
// taken by another process since counts as gone).
std::optional<ProcStat> same_process(pid_t pid, const std::optional<ProcStat>& at_start) {
  auto st = proc_stat(pid);
  if (!st || !at_start || st->born != at_start->born) return std::nullopt;
  return st;
}

// A process that has ended shows as a zombie until its parent reaps it, and
// as dead (X) while the parent does; then it is gone.
bool has_ended(const std::optional<ProcStat>& st) {
  return !st || st->state == 'Z' || st->state == 'X';
}

std::string proc_file(pid_t pid, const char* name) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/" + name);
  std::string text;
  std::getline(f, text);
  return text;
}

struct HangupCase {
  const char* name;
  std::vector<std::string> launch;  // launcher options; empty: the program alone
  // How it may end. Where SIGHUP is sent and caught, the program may see the
  // dead terminal first (the kernel wakes the reader before it signals the
  // session leader) and end with status 1, or get the signal first and end
  // by it; either is a clean end.
  std::vector<ExitStatus> want;
  std::string_view last_keys = "";  // sent right before the hang-up
};

struct Figures {
  milliseconds to_end{0};
  long cpu = 0;
};

// Closes the master and follows the program until it has ended: how long
// that took and how much CPU it used meanwhile.
Figures hang_up(PtySession& s, pid_t program, const std::optional<ProcStat>& before) {
  EXPECT_TRUE(before.has_value());
  long last_cpu = before ? before->cpu : 0;
  auto start = Clock::now();
  s.close_master();
  for (;;) {
    auto st = same_process(program, before);
    if (st) last_cpu = st->cpu;
    if (has_ended(st) || Clock::now() - start > std::chrono::seconds(3)) break;
    usleep(1000);
  }
  Figures f;
  f.to_end = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
  f.cpu = last_cpu - (before ? before->cpu : 0);
  return f;
}

TEST(Hangup, TheProgramEndsWithinASecondWithoutSpinning) {
  const ExitStatus kGone = ExitStatus::exit_code(1);
  const ExitStatus kHup = ExitStatus::killed_by(SIGHUP);
  const HangupCase cases[] = {
      {"SIGHUP at its default action", {}, {kGone, kHup}},
      {"SIGHUP at its default action, hung up while drawing", {}, {kGone, kHup}, "\x1bOP"},
      {"SIGHUP ignored", {"--ignore", "HUP"}, {kGone}},
      {"SIGHUP blocked", {"--block", "HUP"}, {kGone}},
      {"SIGHUP ignored, hung up while drawing", {"--ignore", "HUP"}, {kGone}, "\x1bOP"},
      {"no controlling terminal", {"--no-ctty"}, {kGone}},
      // The parent (like a shell) would pass SIGHUP on later, if at all.
      {"a job under a job-control parent", {"--job"}, {kGone, kHup}},
      {"a job, SIGHUP ignored", {"--job", "--ignore", "HUP"}, {kGone}},
      {"a job, SIGHUP blocked", {"--job", "--block", "HUP"}, {kGone}},
  };
  const int kRuns = 3;
  for (const HangupCase& c : cases) {
    for (int run = 0; run < kRuns; ++run) {
      SCOPED_TRACE(std::string(c.name) + ", run " + std::to_string(run));
      std::vector<std::string> argv;
      if (!c.launch.empty()) {
        argv = target_command({LAUNCH_BIN});
        argv.insert(argv.end(), c.launch.begin(), c.launch.end());
        argv.push_back("--");
      }
      std::ranges::copy(target_command({VELTRANOX_BIN}), std::back_inserter(argv));
      PtySession s(argv);
      ASSERT_TRUE(s.started());
      ASSERT_TRUE(s.wait_until(in_first_field)) << s.screen_text();
      // With --job or --no-ctty the launcher stays as the program's parent.
      bool forks = std::ranges::any_of(
          c.launch, [](const std::string& a) { return a == "--job" || a == "--no-ctty"; });
      pid_t program = forks ? child_of(s.pid()) : s.pid();
      ASSERT_GT(program, 0);
      if (!c.last_keys.empty()) {
        ASSERT_TRUE(s.send(c.last_keys));
      }

      const auto before = proc_stat(program);
      Figures f = hang_up(s, program, before);
      std::cout << "[ figures  ] " << c.name << ": ended " << f.to_end.count()
                << " ms after the hang-up, " << f.cpu << " CPU ticks\n";
      EXPECT_LT(f.to_end, milliseconds(1000) * kTimeScale);
      // A spinning program burns a tick every 10 ms; this one should use
      // next to none.
      EXPECT_LE(f.cpu, 5 * kTimeScale);
      // A program that failed to end may sit in a session of its own, out of
      // reach of the harness's clean-up: end it here.
      if (auto st = same_process(program, before); !has_ended(st)) {
        ADD_FAILURE() << "still running after the hang-up: state " << st->state << ", in "
                      << proc_file(program, "wchan") << ", system call "
                      << proc_file(program, "syscall");
        kill(program, SIGKILL);
      }
      auto status = s.wait_exit();
      ASSERT_TRUE(status.has_value());
      EXPECT_TRUE(std::ranges::find(c.want, *status) != c.want.end()) << *status;
    }
  }
}

}  // namespace
}  // namespace vx::test
