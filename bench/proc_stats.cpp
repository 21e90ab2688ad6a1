// /proc parsing and the strace child.
#include "bench/proc_stats.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <vector>

namespace vx::bench {
namespace {

std::optional<std::string> slurp(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::ostringstream os;
  os << in.rdbuf();
  return os.str();
}

// The search takes in the newline before the name and the colon after it, so
// voluntary_ctxt_switches is not found inside nonvoluntary_ctxt_switches. The 2 added to the
// offset skips those two characters; strtol then passes over the blanks and stops at a unit such
// as kB. A missing field gives 0, the same as a field that is 0.
long status_field(const std::string& status, const std::string& name) {
  size_t at = status.find("\n" + name + ":");
  if (at == std::string::npos) return 0;
  return std::strtol(status.c_str() + at + name.size() + 2, nullptr, 10);
}

}  // namespace

std::optional<ProcSample> sample(pid_t pid) {
  std::string dir = "/proc/" + std::to_string(pid) + "/";
  auto stat = slurp(dir + "stat");
  auto status = slurp(dir + "status");
  if (!stat || !status) return std::nullopt;
  ProcSample s;
  // Fields after the command name, which may itself hold blanks and ')'.
  size_t close = stat->rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(stat->substr(close + 2));
  std::vector<std::string> f;
  for (std::string x; fields >> x;) f.push_back(x);
  // f[0] is field 3 (state); utime and stime are fields 14 and 15.
  if (f.size() < 13) return std::nullopt;
  s.state = f[0].empty() ? '?' : f[0][0];
  // Field 14 is f[11] because f[0] is field 3. The sum is in clock ticks: at 100 ticks a second,
  // 25 ticks become 250 ms.
  double ticks = std::stod(f[11]) + std::stod(f[12]);
  s.cpu_ms = ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  // The newline put in front lets status_field match the first line too.
  std::string st = "\n" + *status;
  s.voluntary_switches = status_field(st, "voluntary_ctxt_switches");
  s.involuntary_switches = status_field(st, "nonvoluntary_ctxt_switches");
  s.rss_kib = status_field(st, "VmRSS");
  s.hwm_kib = status_field(st, "VmHWM");
  return s;
}

bool SyscallCount::start(pid_t pid) {
  const char* tmpdir = getenv("TMPDIR");
  std::string templ = std::string(tmpdir && *tmpdir ? tmpdir : "/tmp") + "/vx-bench-strace-XXXXXX";
  // mkstemp fills in the X's in place and creates the file; only its name is needed here, for
  // strace's -o.
  int fd = mkstemp(templ.data());
  if (fd < 0) return false;
  ::close(fd);
  out_path_ = templ;
  int err[2];
  // Close-on-exec keeps both pipe ends out of strace, except for the copy dup2 makes as its
  // stderr.
  if (pipe2(err, O_CLOEXEC) != 0) return false;
  std::string pid_text = std::to_string(pid);
  pid_t child = fork();
  if (child < 0) {
    ::close(err[0]);
    ::close(err[1]);
    return false;
  }
  if (child == 0) {
    dup2(err[1], STDERR_FILENO);
    int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, STDIN_FILENO);
      dup2(null, STDOUT_FILENO);
    }
    execlp("strace", "strace", "-c", "-f", "-o", out_path_.c_str(), "-p", pid_text.c_str(),
           static_cast<char*>(nullptr));
    // If exec fails, _exit leaves without flushing stdio buffers copied from the parent. It also
    // closes the child's end of the pipe, which ends the parent's read below.
    _exit(127);
  }
  ::close(err[1]);
  // Kept before the wait, so that after a false return stop() or the destructor still ends and
  // reaps the child.
  strace_ = child;
  err_fd_ = err[0];
  // strace says "Process N attached" once it watches.
  std::string said;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (said.find("attached") == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{err_fd_, POLLIN, 0};
    // A timeout or an interrupted poll goes round again, where the time left is worked out afresh.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buf[256];
    ssize_t n = read(err_fd_, buf, sizeof buf);
    if (n <= 0) return false;  // strace ended without attaching
    said.append(buf, static_cast<size_t>(n));
  }
  return true;
}

std::optional<SyscallCalls> SyscallCount::stop() {
  if (strace_ <= 0) return std::nullopt;
  // On SIGINT strace detaches and writes its table; waiting for its exit means the file is
  // complete before it is read.
  kill(strace_, SIGINT);
  int status = 0;
  while (waitpid(strace_, &status, 0) < 0 && errno == EINTR) {
  }
  strace_ = -1;
  auto text = slurp(out_path_);
  if (!text) return std::nullopt;
  // A row per system call whose calls are the fourth column (the fifth,
  // errors, may be empty) and whose name is the last; the summary ends with
  // a "total" row. No system call at all leaves the table empty.
  std::istringstream lines(*text);
  SyscallCalls calls;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    // This drops the heading and the dashed rules, whose first word is no number. A row "50.00
    // 0.000010 5 2 write" passes, with 2 calls in w[3].
    if (w.size() < 5 || w[0].find_first_not_of("0123456789.") != std::string::npos) continue;
    const std::string& name = w.back();
    long n = std::stol(w[3]);
    if (name == "total") {
      calls.total = n;
    } else if (name == "write" || name == "writev" || name == "pwrite64" || name == "pwritev") {
      calls.writes += n;
    }
  }
  return calls;
}

SyscallCount::~SyscallCount() {
  // stop() still reads the output file, so it has to come before the unlink.
  if (strace_ > 0) stop();
  if (err_fd_ >= 0) ::close(err_fd_);
  if (!out_path_.empty()) unlink(out_path_.c_str());
}

}  // namespace vx::bench
