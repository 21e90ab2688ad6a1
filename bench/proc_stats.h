// What the kernel knows about a running program: CPU time, context switches,
// resident memory (from /proc), and the system calls it makes while strace
// watches it.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace vx::bench {

struct ProcSample {
  char state = '?';   // R running, S sleeping, ...
  double cpu_ms = 0;  // utime + stime
  long voluntary_switches = 0;
  long involuntary_switches = 0;
  long rss_kib = 0;
  long hwm_kib = 0;  // peak resident memory
};

// Nothing when the process has gone.
std::optional<ProcSample> sample(pid_t pid);

// What strace -c counted: every system call, and those that write
// (write, writev, pwrite64, pwritev).
struct SyscallCalls {
  long total = 0;
  long writes = 0;
};

// strace -c attached to one process for a while.
class SyscallCount {
 public:
  // Attaches and returns once strace reports the process attached; false if
  // strace cannot be run or cannot attach.
  bool start(pid_t pid);
  // Detaches and returns the system calls seen, or nothing.
  std::optional<SyscallCalls> stop();
  ~SyscallCount();

 private:
  pid_t strace_ = -1;
  int err_fd_ = -1;
  std::string out_path_;
};

}  // namespace vx::bench
