// Starts a program the way the reliability tests need it started: with some
// signals ignored (as nohup does) or blocked, as a foreground job under a
// parent that does job control (so a default-action SIGTSTP really stops it),
// or in a session of its own without a controlling terminal.
//
//   reliability_launch [--ignore SIG]... [--block SIG]... [--job | --no-ctty]
//                      -- program [args...]
//
// SIG is a name without "SIG" (HUP, TERM, ...). With --job or --no-ctty the
// launcher stays as the program's parent and ends as the program ended: the
// same exit code, or death by the same signal.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A signal by its name without SIG (HUP, USR1, ...), or 0.
int signal_number(const std::string& name) {
  for (int sig = 1; sig < NSIG; ++sig) {
    const char* abbrev = sigabbrev_np(sig);
    if (abbrev && name == abbrev) return sig;
  }
  return 0;
}

[[noreturn]] void usage() {
  std::fputs(
      "usage: reliability_launch [--ignore SIG]... [--block SIG]... [--job | --no-ctty] "
      "-- program [args...]\n",
      stderr);
  _exit(2);
}

// Ends this process as the child ended.
[[noreturn]] void end_like(int status) {
  if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
  int sig = WTERMSIG(status);
  // The child has written any core already; a second one would be noise.
  struct rlimit none = {0, 0};
  setrlimit(RLIMIT_CORE, &none);
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  _exit(128 + sig);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> ignore, block;
  bool job = false, no_ctty = false;
  int i = 1;
  for (; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--") {
      ++i;
      break;
    }
    if ((a == "--ignore" || a == "--block") && i + 1 < argc) {
      int sig = signal_number(argv[++i]);
      if (sig == 0) usage();
      (a == "--ignore" ? ignore : block).push_back(sig);
    } else if (a == "--job") {
      job = true;
    } else if (a == "--no-ctty") {
      no_ctty = true;
    } else {
      usage();
    }
  }
  if (i >= argc || (job && no_ctty)) usage();

  // What the terminal sends the launcher's own group (the hang-up above all)
  // is ignored from before the fork: set after it, a hang-up that came
  // before the parent had run that far would end the launcher instead of
  // the program it waits for. The child puts the defaults back.
  constexpr int kParentIgnores[] = {SIGHUP, SIGINT, SIGQUIT};
  pid_t child = 0;
  if (job || no_ctty) {
    for (int sig : kParentIgnores) signal(sig, SIG_IGN);
    child = fork();
    if (child < 0) {
      std::perror("reliability_launch: fork");
      return 1;
    }
  }
  if (child == 0) {
    if (job || no_ctty) {
      for (int sig : kParentIgnores) signal(sig, SIG_DFL);
    }
    if (job) {
      // A process group of its own whose parent is in another group of the
      // same session: not orphaned, so SIGTSTP stops it. It takes the
      // terminal's foreground itself, before exec, so the program never
      // starts in the background.
      setpgid(0, 0);
      signal(SIGTTOU, SIG_IGN);
      tcsetpgrp(STDIN_FILENO, getpid());
      signal(SIGTTOU, SIG_DFL);
    } else if (no_ctty) {
      setsid();
    }
    for (int sig : ignore) signal(sig, SIG_IGN);
    sigset_t set;
    sigemptyset(&set);
    for (int sig : block) sigaddset(&set, sig);
    sigprocmask(SIG_BLOCK, &set, nullptr);
    execvp(argv[i], argv + i);
    std::fprintf(stderr, "reliability_launch: cannot run %s: %s\n", argv[i], std::strerror(errno));
    _exit(127);
  }

  // The parent: like a shell, it only waits (a stop is not an end), with
  // what the terminal sends its own group ignored so it can report the end.
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return 1;
  }
  end_like(status);
}
