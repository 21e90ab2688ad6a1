// Checks of the end-to-end harness itself, with small programs from the
// system in place of the calculator.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <fcntl.h>
#include <chrono>
#include <thread>

#include "tests/harness/emulator.h"
#include "tests/harness/pty_session.h"
#include "tests/harness/shell_command.h"

namespace vx::test {
namespace {

using std::chrono::milliseconds;

PtySession shell(const std::string& script, PtyOptions options = {}) {
  return PtySession({"/bin/sh", "-c", script}, std::move(options));
}

// A pty hands the terminal a program's output in pieces that may end inside
// a character, more often the busier the machine: the screen must not
// depend on where. Characters of two, three and four bytes, after text and
// after a control, split at every byte and fed byte by byte.
TEST(Emulator, OutputSplitAnywhereShowsAsFedWhole) {
  const std::string out =
      "ab\u2320cd\u00e9\x1b[2;5H\u2550\u2550x\a\u2591\r\n\U0001F600z\u00bf\u00c7";
  Emulator whole(3, 20);
  whole.feed(out);
  auto same = [&](const Emulator& e) {
    return e.screen_text() == whole.screen_text() && e.cursor() == whole.cursor();
  };
  for (size_t at = 1; at < out.size(); ++at) {
    Emulator split(3, 20);
    split.feed(std::string_view(out).substr(0, at));
    split.feed(std::string_view(out).substr(at));
    EXPECT_TRUE(same(split)) << "split after byte " << at << ":\n" << split.screen_text();
  }
  Emulator bytewise(3, 20);
  for (char b : out) bytewise.feed(std::string_view(&b, 1));
  EXPECT_TRUE(same(bytewise)) << bytewise.screen_text();
}

// A command's output and status; one that outlives its limit, or leaves a
// child holding its output open, is ended by the limit, child and all.
TEST(ShellOutput, EndsByItsLimitWhateverTheCommandDoes) {
  struct Case {
    const char* command;
    std::string out;
    int exit_code;  // -1: out of time
  };
  const Case cases[] = {
      {"echo out; exit 3", "out\n", 3},
      {"echo begun; sleep 30", "begun\n", -1},
      {"sleep 30 & echo begun", "begun\n", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    EXPECT_EQ(shell_output(c.command, &status, milliseconds(300)), c.out);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    if (c.exit_code < 0) {
      EXPECT_EQ(status, -1);
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.exit_code) << status;
    }
  }
}

TEST(PtySession, ColoredOutputReachesTheScreenAndInputTheProgram) {
  PtySession s({"/bin/sh", "-c",
                "printf '\\033[31;44mHello\\033[0m world\\n\\033[3;5H\\033[97mbright'; "
                "read line; printf '\\033[5;1Hgot:%s' \"$line\"; read line"});
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.wait_for_text("bright"));
  EXPECT_EQ(s.row_text(1).substr(0, 11), "Hello world");
  EXPECT_EQ(s.cell(1, 1).chars, U"H");
  EXPECT_EQ(s.cell(1, 1).fg, TermColor::indexed(1));
  EXPECT_EQ(s.cell(1, 1).bg, TermColor::indexed(4));
  EXPECT_EQ(s.cell(1, 7).fg, TermColor::default_color());
  EXPECT_EQ(s.cell(3, 5).fg, TermColor::indexed(15));
  EXPECT_EQ(s.screen().rows(), 25);
  EXPECT_EQ(s.screen().cols(), 80);
  EXPECT_NE(s.raw().find("\x1b[31;44m"), std::string::npos);

  ASSERT_TRUE(s.send("abc\xc3\xa9\r"));
  ASSERT_TRUE(s.wait_for_text("got:abc\xc3\xa9"));
  ASSERT_TRUE(s.send("\r"));
  EXPECT_EQ(s.wait_exit(), ExitStatus::exit_code(0));
}

TEST(PtySession, ExitStatusAndSignals) {
  struct Case {
    const char* name;
    std::vector<std::string> argv;
    int send_signal;  // 0: none
    ExitStatus want;
  };
  const Case cases[] = {
      {"exit code", {"/bin/sh", "-c", "exit 3"}, 0, ExitStatus::exit_code(3)},
      {"killed", {"sleep", "30"}, SIGTERM, ExitStatus::killed_by(SIGTERM)},
      {"kills itself", {"/bin/sh", "-c", "kill -USR1 $$"}, 0, ExitStatus::killed_by(SIGUSR1)},
      {"no such program", {"/nonexistent/program"}, 0, ExitStatus::exit_code(127)},
  };
  for (const Case& c : cases) {
    PtySession s(c.argv);
    EXPECT_EQ(s.started(), c.want != ExitStatus::exit_code(127)) << c.name;
    if (c.send_signal) {
      EXPECT_TRUE(s.kill(c.send_signal)) << c.name;
    }
    EXPECT_EQ(s.wait_exit(), c.want) << c.name;
    EXPECT_FALSE(s.kill(SIGTERM)) << c.name << ": reaped, nothing left to signal";
  }
}

TEST(PtySession, ResizeSendsSigwinchAndTheNewSize) {
  PtySession s = shell(
      "trap 'printf \"\\033[2;1Hsize %s\" \"$(stty size)\"' WINCH; "
      "printf 'start %s' \"$(stty size)\"; while :; do sleep 0.05; done",
      PtyOptions::sized(24, 80));
  ASSERT_TRUE(s.wait_for_text("start 24 80"));
  s.resize(30, 100);
  EXPECT_EQ(s.screen().rows(), 30);
  EXPECT_EQ(s.screen().cols(), 100);
  EXPECT_TRUE(s.wait_for_text("size 30 100")) << s.screen_text();
}

TEST(PtySession, TermiosSeenThroughTheMaster) {
  PtySession s = shell("read a; stty -echo -icanon min 1; echo changed; read b");
  auto before = s.termios();
  ASSERT_TRUE(before.has_value());
  EXPECT_TRUE(before->c_lflag & ECHO);
  EXPECT_TRUE(same_termios(*before, *s.termios()));
  ASSERT_TRUE(s.send("\r"));
  ASSERT_TRUE(s.wait_for_text("changed"));
  auto after = s.termios();
  ASSERT_TRUE(after.has_value());
  EXPECT_FALSE(after->c_lflag & ECHO);
  EXPECT_FALSE(after->c_lflag & ICANON);
  EXPECT_FALSE(same_termios(*before, *after));
}

TEST(PtySession, TerminalPropertiesAndBells) {
  PtySession s = shell(
      "printf '\\033[?1049h\\033[?25l\\033]2;Gear calc\\007\\007alt'; read x; "
      "printf '\\033[?25h\\033[?1049l\\007\\007main'; read x");
  EXPECT_FALSE(s.alt_screen());
  EXPECT_TRUE(s.cursor_visible());
  ASSERT_TRUE(s.wait_for_text("alt"));
  EXPECT_TRUE(s.alt_screen());
  EXPECT_FALSE(s.cursor_visible());
  EXPECT_EQ(s.title(), "Gear calc");
  EXPECT_EQ(s.bells(), 1) << "the BEL that ends the title is no bell";
  ASSERT_TRUE(s.send("\r"));
  ASSERT_TRUE(s.wait_for_text("main"));
  EXPECT_FALSE(s.alt_screen());
  EXPECT_TRUE(s.cursor_visible());
  EXPECT_EQ(s.bells(), 3);
}

TEST(PtySession, AnswersTheProgramsQueries) {
  // A cursor position report, as a program asking where the cursor is gets
  // from a real terminal.
  PtySession s = shell(
      "stty raw -echo; printf '\\033[7;9H\\033[6n'; "
      "r=$(dd bs=1 count=6 2>/dev/null | od -An -c | tr -d ' '); stty sane; "
      "printf '\\033[1;1Hreply %s' \"$r\"; read x");
  EXPECT_TRUE(s.wait_for_text("reply 033[7;9R")) << s.screen_text();
}

TEST(PtySession, ClosingTheMasterEndsTheProgram) {
  // The hang-up reaches the session leader as SIGHUP, as when a terminal
  // window is closed.
  PtySession s({"sleep", "30"});
  ASSERT_TRUE(s.send("hello"));
  ASSERT_TRUE(s.wait_for_text("hello"));  // the terminal's echo
  s.close_master();
  EXPECT_FALSE(s.send("more"));
  EXPECT_FALSE(s.termios().has_value());
  auto status = s.wait_exit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, ExitStatus::killed_by(SIGHUP));
}

PtyOptions quiet() {
  PtyOptions o;
  o.report_give_ups = false;
  return o;
}

TEST(PtySession, EarlyExitNeverHangs) {
  PtySession s({"/bin/true"}, quiet());
  // The output ends with nothing shown: the wait gives up at once rather than
  // at its timeout.
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(s.wait_for_text("never", milliseconds(20000)));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_TRUE(s.output_ended());
  EXPECT_TRUE(s.settle());
  EXPECT_EQ(s.wait_exit(), ExitStatus::exit_code(0));
  EXPECT_FALSE(s.send("x"));
}

TEST(PtySession, TimeoutsHold) {
  PtySession s = shell("while :; do printf .; sleep 0.01; done", quiet());
  // Output never stops, so the screen never settles; nor does the program end.
  EXPECT_FALSE(s.settle(milliseconds(300), milliseconds(200)));
  EXPECT_FALSE(s.wait_exit(milliseconds(100)).has_value());
  EXPECT_FALSE(s.wait_for_text("never", milliseconds(100)));
  // The destructor kills and reaps the shell and its sleep.
}

// However many waits a test makes that each fail on their own timeout, the
// session's deadline ends them all.
TEST(PtySession, TheSessionsDeadlineEndsEveryWait) {
  PtyOptions options = quiet();
  options.limit = milliseconds(500);
  PtySession s = shell("printf ready; sleep 30", options);
  ASSERT_TRUE(s.wait_for_text("ready"));
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(s.wait_for_text("never", milliseconds(5000)));
  EXPECT_FALSE(s.settle(milliseconds(100), milliseconds(5000)));
  EXPECT_FALSE(s.wait_exit().has_value());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  EXPECT_TRUE(s.past_deadline());
}

TEST(PtySession, SaysWhatItSaw) {
  PtySession s =
      shell("printf '\\033[31mred\\033[0m\\n\\033[3;5H\\303\\251third\\302\\205'; sleep 30");
  ASSERT_TRUE(s.wait_for_text("third"));
  const std::string seen = s.seen();
  EXPECT_NE(seen.find(" 1|red\n"), std::string::npos) << seen;
  EXPECT_NE(seen.find(" 3|    \u00e9third"), std::string::npos) << seen;
  EXPECT_NE(seen.find("\n(rows 4-25 blank)\n"), std::string::npos) << seen;
  // A C1 control written as UTF-8 (U+0085) is shown as its bytes.
  EXPECT_NE(seen.find("\\e[31mred\\e[0m\\r\\n\n\\e[3;5H\u00e9third\\xc2\\x85"), std::string::npos)
      << seen;
}

TEST(PtySession, LargeInputAndOutputDoNotDeadlock) {
  // cat echoes every line back while we are still writing: a harness that
  // stops reading while it writes would block both sides.
  PtySession s = shell("stty -echo; echo ready; cat");
  ASSERT_TRUE(s.wait_for_text("ready"));
  std::string input;
  for (int i = 0; i < 4000; ++i) input += "line " + std::to_string(i) + "\r";
  ASSERT_TRUE(s.send(input, milliseconds(20000)));
  EXPECT_TRUE(s.wait_for_text("line 3999"));
}

TEST(PtySession, RunsWithNoTerminalOrStdinOfItsOwn) {
  // In a child with a new session (no controlling terminal) and stdin on
  // /dev/null, as under CI.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setsid();
    int null_fd = open("/dev/null", O_RDONLY);
    dup2(null_fd, STDIN_FILENO);
    bool ok;
    {
      PtySession s({"/bin/sh", "-c", "tty >/dev/null && echo on-a-tty; read x; echo got $x"});
      ok = s.wait_for_text("on-a-tty") && s.send("y\r") && s.wait_for_text("got y") &&
           s.wait_exit() == ExitStatus::exit_code(0);
    }
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      FAIL() << "the harness hung without a terminal";
    }
    std::this_thread::sleep_for(milliseconds(10));
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(PtySession, EnvironmentDefaultsAndAdditions) {
  PtyOptions options;
  options.env = {{"EXTRA", "yes"}, {"TERM", "xterm"}};
  PtySession s = shell(
      "printf '%s|%s|%s|%s' \"$TERM\" \"$LANG\" \"${LC_ALL-unset}\" \"$EXTRA\"; read x", options);
  EXPECT_TRUE(s.wait_for_text("xterm|C.UTF-8|unset|yes")) << s.row_text(1);
}

}  // namespace
}  // namespace vx::test
