// End-to-end test harness: a program on a pseudo-terminal whose other end is
// a libvterm emulator, so tests see the screen a user would see.
//
// Single-threaded: output is read only inside the calls below (pump, send,
// wait_until, settle, wait_idle, wait_exit), so between calls the program may
// block on a full pty buffer; it resumes at the next call. Every wait has a
// timeout, and the session as a whole a deadline, past which every wait gives
// up at once: a test whose waits keep failing ends in bounded time however
// many it makes. A wait that gives up says on standard error what it saw
// (the screen and the last bytes the program wrote). The destructor kills and
// reaps the program, so a test never hangs. Works without a controlling
// terminal or stdin of its own.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/harness/emulator.h"

namespace vx::test {

struct PtyOptions {
  int rows = 25;
  int cols = 80;
  // Set in the program's environment on top of the defaults (the test's own
  // environment less TERM, TERMINFO, COLORTERM, TMUX, STY, LANG, LC_*,
  // COLUMNS, LINES, ESCDELAY and NCURSES*, then TERM=xterm-256color and
  // LANG=C.UTF-8).
  std::vector<std::pair<std::string, std::string>> env;
  // Bytes typed before the program starts: written to the pty, in the modes
  // a fresh one has, before the program is forked.
  std::string typed_ahead;
  // Whether the terminal has an alternate screen (GNU screen with altscreen
  // off and the Linux console have none).
  bool alt_screen = true;
  // Lets any process of the user attach to the program with ptrace (strace),
  // whatever the Yama setting.
  bool allow_tracing = false;
  // The whole session's deadline from its start, times kTimeScale under
  // emulation: every wait ends by then.
  std::chrono::milliseconds limit = std::chrono::seconds(60);
  // Whether a wait that gives up reports what it saw. Off only where giving
  // up is what a test expects.
  bool report_give_ups = true;

  static PtyOptions sized(int rows, int cols) {
    PtyOptions o;
    o.rows = rows;
    o.cols = cols;
    return o;
  }
};

// A program started on a new pty as session leader, with the pty as its
// controlling terminal, every signal at its default action and none blocked.
// Returns once the program runs (or could not be run: ran is false and the
// child exits with 127). The master is non-blocking and closed on exec; -1
// and pid -1 when the pty or the process could not be made.
struct PtyLaunch {
  int master = -1;
  pid_t pid = -1;
  bool ran = false;
};
PtyLaunch launch_on_pty(const std::vector<std::string>& argv, const PtyOptions& options);

// How the program ended: exited with a code, or killed by a signal.
struct ExitStatus {
  bool exited = false;
  int code = 0;    // when exited
  int signal = 0;  // when !exited
  static ExitStatus exit_code(int code) { return {true, code, 0}; }
  static ExitStatus killed_by(int sig) { return {false, 0, sig}; }
  friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
};
std::ostream& operator<<(std::ostream& os, const ExitStatus& s);

class PtySession {
 public:
  using Millis = std::chrono::milliseconds;

  // Starts argv[0] (looked up in PATH) on a new pty of the given size with
  // launch_on_pty.
  explicit PtySession(std::vector<std::string> argv, PtyOptions options = {});
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // False if the pty or the process could not be created or the program
  // could not be run.
  bool started() const { return running_; }
  pid_t pid() const { return pid_; }

  // Writes bytes to the program's input, reading its output meanwhile so
  // neither side can block the other. False on timeout, or when nobody is
  // left to read it (master closed, or every slave descriptor closed).
  bool send(std::string_view bytes, Millis timeout = Millis(5000));
  // Reads output until pred holds. False on timeout, or once the output has
  // ended (the program and everyone else closed the pty) with pred false.
  bool wait_until(const std::function<bool(const PtySession&)>& pred,
                  Millis timeout = Millis(5000));
  bool wait_for_text(std::string_view text, Millis timeout = Millis(5000));
  // Reads output until none has come for quiet. False on timeout. A quiet
  // spell says nothing of input still being worked on: a program draws
  // nothing while it works through a backlog of keys. For that, wait_idle.
  bool settle(Millis quiet = Millis(100), Millis timeout = Millis(5000));
  // Reads output until the program has read every byte sent to it and
  // sleeps in poll(2) or select(2) waiting for more: all the input it was
  // given is dealt with, however long that took. What it drew last may still
  // be on its way to the terminal; wait_until the screen expected. Every byte
  // the program reads counts (from /proc/PID/io), so this is for a program
  // that reads nothing but its terminal once it has drawn its first output,
  // in a session with nothing typed ahead and no send before that output;
  // elsewhere it gives up at once. False on timeout.
  bool wait_idle(Millis timeout = Millis(5000));
  // Takes in whatever output is waiting now.
  void pump();

  // The emulated screen (rows and columns from 1).
  const Emulator& screen() const { return emu_; }
  TermCell cell(int row, int col) const { return emu_.cell(row, col); }
  std::string row_text(int row) const { return emu_.row_text(row); }
  std::string screen_text() const { return emu_.screen_text(); }
  bool alt_screen() const { return emu_.alt_screen(); }
  bool cursor_visible() const { return emu_.cursor_visible(); }
  bool mouse_reporting() const { return emu_.mouse_reporting(); }
  const std::string& title() const { return emu_.title(); }
  int bells() const { return emu_.bells(); }
  // Every byte the program has written so far.
  const std::string& raw() const { return raw_; }
  bool output_ended() const { return eof_; }
  // The session's deadline has passed: every wait now gives up at once.
  bool past_deadline() const;
  // What the terminal shows and the last bytes the program wrote (escaped),
  // for a failure message.
  std::string seen() const;

  // New window size: TIOCSWINSZ on the master (the program gets SIGWINCH)
  // and the emulator resized to match.
  void resize(int rows, int cols);
  // Sends sig to the program. False if it has been reaped already.
  bool kill(int sig);
  // Hangs up the terminal as a closing terminal window does.
  void close_master();
  // Reads output until the program ends and reaps it; nullopt on timeout.
  std::optional<ExitStatus> wait_exit(Millis timeout = Millis(5000));
  // The pty's termios (shared by master and slave on Linux), for checking
  // that the program left the terminal as it found it. nullopt once the
  // master is closed.
  std::optional<struct termios> termios() const;

 private:
  using TimePoint = std::chrono::steady_clock::time_point;
  // Waits up to timeout for output and takes in all there is. True if any
  // came.
  bool read_some(Millis timeout);
  void take(std::string_view bytes);
  // The end of a wait of timeout that starts now: the session's deadline if
  // that comes first.
  TimePoint wait_end(Millis timeout) const;
  std::string ran_out(Millis timeout) const;
  // Reports a wait that gave up (what it waited for, and why).
  void gave_up(const std::string& what, const std::string& why);
  bool wait_for(const std::function<bool(const PtySession&)>& pred, Millis timeout,
                const std::string& what);
  // Writes input to the master; counts what was taken for wait_idle.
  ssize_t write_input(const char* bytes, size_t n);
  // Empty when the program has read all input sent and sleeps waiting for
  // more; otherwise what it is doing instead.
  std::string busy_with() const;

  Emulator emu_;
  int master_ = -1;
  pid_t pid_ = -1;
  bool running_ = false;  // exec succeeded
  bool eof_ = false;
  std::optional<ExitStatus> status_;
  std::string raw_;
  std::string held_;  // output held back from the terminal for a moment (under emulation)
  // Input for wait_idle: bytes written to the master, and what the program
  // had read (all its reads, from /proc) when the first of them went in.
  uint64_t sent_ = 0;
  std::optional<uint64_t> read_base_;
  std::string uncountable_;  // why the program's reads cannot be counted, if so
  TimePoint deadline_;
  Millis limit_{0};
  bool report_give_ups_ = true;
  int reports_ = 0;
};

// True if the two termios agree in every flag and control character.
bool same_termios(const struct termios& a, const struct termios& b);

}  // namespace vx::test
