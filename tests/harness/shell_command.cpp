// A shell command's output, with a deadline.
#include "tests/harness/shell_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace vx::test {

std::string shell_output(const std::string& command, int* status, std::chrono::milliseconds limit) {
  using Clock = std::chrono::steady_clock;
  std::string out;
  if (status) *status = -1;
  int p[2];
  if (pipe(p) != 0) return out;
  const char* line = command.c_str();
  const pid_t pid = fork();
  if (pid < 0) {
    close(p[0]);
    close(p[1]);
    return out;
  }
  if (pid == 0) {
    // A group of its own, so that a deadline ends whatever it started.
    setpgid(0, 0);
    int null = open("/dev/null", O_RDONLY);
    if (null >= 0) dup2(null, STDIN_FILENO);
    dup2(p[1], STDOUT_FILENO);
    close(p[0]);
    close(p[1]);
    execl("/bin/sh", "sh", "-c", line, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(p[1]);
  const auto deadline = Clock::now() + limit;
  auto left_ms = [&] {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<int64_t>(left.count(), 0));
  };
  // Its output to the end, then its status: both by the deadline.
  bool reading = true, reaped = false;
  int st = 0;
  while (!reaped && left_ms() > 0) {
    if (reading) {
      pollfd pf{p[0], POLLIN, 0};
      if (poll(&pf, 1, left_ms()) <= 0) continue;  // interrupted, or out of time
      char buf[4096];
      const ssize_t n = read(p[0], buf, sizeof buf);
      if (n > 0) {
        out.append(buf, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        reading = false;
      }
    } else if (const pid_t r = waitpid(pid, &st, WNOHANG); r == pid) {
      reaped = true;
    } else if (r < 0 && errno != EINTR) {
      break;  // not ours to wait for after all
    } else {
      usleep(2000);
    }
  }
  close(p[0]);
  if (reaped) {
    if (status) *status = st;
  } else if (left_ms() == 0) {
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    std::fprintf(stderr, "shell_output: still running after %lld ms, ended: %s\nit wrote: %s\n",
                 static_cast<long long>(limit.count()), line, out.c_str());
  }
  return out;
}

}  // namespace vx::test
