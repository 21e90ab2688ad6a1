// Started without a terminal on standard input or output: one clear line on
// standard error, status 1, nothing on standard output, and a terminal on
// the other side left untouched.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/harness/target_command.h"

namespace vx::test {
namespace {

// Everything readable from fd until its writers are gone, or what came in
// 10 s: a program that keeps writing must not keep the test reading.
std::string read_all(int fd) {
  std::string out;
  char buf[4096];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10) * kTimeScale;
  for (;;) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    struct pollfd p = {fd, POLLIN, 0};
    int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

// The child's wait status once it has ended, or nothing when it still runs
// after timeout (then it is killed and reaped).
std::optional<int> reap_within(pid_t pid, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    // WNOHANG keeps this a poll every 2 ms. The deadline is checked only after it, so a child that
    // has already ended is reported even with a timeout of zero.
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return status;
    if (r < 0 && errno != EINTR) return std::nullopt;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
      return std::nullopt;
    }
    usleep(2000);
  }
}

enum class Kind { DEV_NULL, PIPE, PTY };

TEST(Startup, WithoutATerminalItSaysSoOnStandardErrorAndEndsWithStatus1) {
  struct Case {
    const char* name;
    Kind in, out;
  };
  // At least one side is not a terminal in each case. Kind::DEV_NULL is handled for input only; as
  // an output it would fall through to the pty slave below.
  const Case cases[] = {
      {"stdin /dev/null, stdout a pipe", Kind::DEV_NULL, Kind::PIPE},
      {"stdin /dev/null, stdout a terminal", Kind::DEV_NULL, Kind::PTY},
      {"stdin a terminal, stdout a pipe", Kind::PTY, Kind::PIPE},
      {"stdin a pipe, stdout a terminal", Kind::PIPE, Kind::PTY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    struct termios before {};
    ASSERT_EQ(tcgetattr(slave, &before), 0);
    int in_pipe[2], out_pipe[2], err_pipe[2];
    // Close-on-exec drops the child's spare pipe ends at execv, while the copies dup2 makes on
    // descriptors 0 to 2 stay open.
    ASSERT_EQ(pipe2(in_pipe, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(out_pipe, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(err_pipe, O_CLOEXEC), 0);

    std::vector<std::string> command = target_command({VELTRANOX_BIN});
    // The pointers lead into command's strings, so command must stay unchanged until execv.
    std::vector<char*> argv;
    for (std::string& a : command) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int in = c.in == Kind::DEV_NULL ? open("/dev/null", O_RDONLY)
               : c.in == Kind::PIPE   ? in_pipe[0]
                                      : slave;
      int out = c.out == Kind::PIPE ? out_pipe[1] : slave;
      dup2(in, STDIN_FILENO);
      dup2(out, STDOUT_FILENO);
      dup2(err_pipe[1], STDERR_FILENO);
      close(master);
      close(slave);
      execv(argv[0], argv.data());
      // Reached only if execv fails. _exit skips the test process's exit handlers and buffered
      // output, and 127 fails the status check below, printed there as the raw wait status 32512
      // (127 * 256).
      _exit(127);
    }
    close(in_pipe[0]);
    // The parent must give up its write ends, or read_all would see no end of file and wait out
    // its 10 s. in_pipe[1] stays open, so a piped standard input is empty but not at its end.
    close(out_pipe[1]);
    close(err_pipe[1]);
    std::string err = read_all(err_pipe[0]);
    std::string out = read_all(out_pipe[0]);
    const std::optional<int> ended = reap_within(pid, std::chrono::seconds(5) * kTimeScale);
    ASSERT_TRUE(ended.has_value())
        << "still running; standard error: \"" << err << "\", standard output: \"" << out << "\"";
    const int status = *ended;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(err, "veltranox: needs a terminal: standard input and output must be a terminal\n");
    EXPECT_EQ(out, "");

    // The terminal on the other side got nothing and kept its modes.
    close(slave);
    // With the slave closed, read fails when nothing was written; non-blocking mode keeps it from
    // hanging if some process still holds the slave.
    fcntl(master, F_SETFL, O_NONBLOCK);
    char b;
    EXPECT_LT(read(master, &b, 1), 1) << "the program wrote to the terminal";
    struct termios after {};
    ASSERT_EQ(tcgetattr(master, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    close(master);
    close(in_pipe[1]);
    close(out_pipe[0]);
    close(err_pipe[0]);
  }
}

}  // namespace
}  // namespace vx::test
