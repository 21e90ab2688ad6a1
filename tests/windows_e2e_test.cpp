// The Windows program end to end: veltranox.exe under wine in a tmux pane,
// where wine's console host draws the Windows console on the terminal and
// turns tmux's keys into console key events. The pane is read back with
// capture-pane into a terminal emulator and compared cell by cell with the
// screen model: the main screen, a typical solve, F1, Shift+F1, F5 and F10
// from a field and from the help screen, the exit screen, the exit status,
// and the pane as it was before the program started; then a small program on
// the same backend that crashes on purpose, to see the console put back on
// those ways out too.
//
// Run by `make test-windows` with VX_WINDOWS_EXE naming the .exe and
// VX_WINDOWS_CRASH_EXE the crashing one; without them, or without wine or
// tmux, the tests skip.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "console/cp437.h"
#include "console/key.h"
#include "console/screen.h"
#include "tests/calc_terminal.h"
#include "tests/harness/emulator.h"
#include "tests/harness/missing_tool.h"
#include "tests/harness/shell_command.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool have(const char* tool) {
  return shell_output(std::string("command -v ") + tool + " >/dev/null 2>&1 && echo yes") ==
         "yes\n";
}

// A wine prefix of the test run's own, set up once for all the tests.
class WinePrefix : public ::testing::Environment {
 public:
  static inline std::string dir;
  static inline bool ready = false;
  void SetUp() override {
    if (!std::getenv("VX_WINDOWS_EXE") || !have("wine") || !have("tmux")) return;
    char tmpl[] = "/tmp/vx-wine-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    dir = tmpl;
    int st = 0;
    std::string env = "WINEPREFIX=" + shell_quote(dir) + " WINEDEBUG=-all DISPLAY= ";
    // A first start of wine makes the whole prefix: slow under load.
    shell_output(env + "wineboot -i >/dev/null 2>&1", &st, std::chrono::minutes(5));
    ready = st == 0;
    // No debugger for a program that crashes: wine's would attach to the
    // console and write over the pane. With none to start, the crash ends
    // the program as on a Windows without one.
    shell_output(env +
                 "wine reg add 'HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\AeDebug' " +
                 "/v Debugger /t REG_SZ /d 'C:\\no-debugger.exe %ld %ld' /f >/dev/null 2>&1");
  }
  void TearDown() override {
    if (dir.empty()) return;
    shell_output("WINEPREFIX=" + shell_quote(dir) + " wineserver -k >/dev/null 2>&1");
    fs::remove_all(dir);
  }
};
const auto* const kPrefix = ::testing::AddGlobalTestEnvironment(new WinePrefix);

// A tmux server of the test's own with one 80x25 pane, which waits for
// start() and then runs the program under wine, keeping its exit status.
class WinePane {
 public:
  // exe and its argument; wine's own messages (a crash report) go to a file.
  explicit WinePane(const std::string& exe_path, const std::string& arg = "") {
    static int n = 0;
    work_ = WinePrefix::dir + "/pane-" + std::to_string(++n);
    fs::create_directories(work_);
    // The server's socket lives in the test's own folder and goes with it.
    sock_ = work_ + "/tmux.sock";
    std::string exe = fs::absolute(exe_path).string();
    std::string inner = "tmux -S " + shell_quote(sock_) +
                        " wait-for go; WINEPREFIX=" + shell_quote(WinePrefix::dir) +
                        " WINEDEBUG=-all wine " + shell_quote(exe) + " " + arg + " 2>" +
                        shell_quote(work_ + "/stderr") + "; echo $? > " +
                        shell_quote(work_ + "/status") + "; sleep 600";
    shell_output("LANG=C.UTF-8 timeout 10 tmux -S " + shell_quote(sock_) +
                 " -f /dev/null new-session -d -x 80 -y 25 " + shell_quote(inner));
  }
  ~WinePane() {
    tmux("kill-server");
    fs::remove_all(work_);
  }
  // Each command has a deadline of its own: this program runs outside CTest,
  // so a server that does not answer must fail the test, not hang it.
  std::string tmux(const std::string& args) {
    return shell_output("timeout 10 tmux -S " + shell_quote(sock_) + " " + args + " 2>/dev/null");
  }
  void start() { tmux("wait-for -S go"); }
  // tmux key names, as send-keys takes them.
  void keys(const std::string& names) { tmux("send-keys " + names); }
  void text(const std::string& t) { tmux("send-keys -l " + shell_quote(t)); }

  // The pane as a terminal shows it: capture-pane's lines with their
  // attributes fed to an emulator of the same size.
  void capture(Emulator& emu) {
    std::string raw = tmux("capture-pane -p -e -N");
    // Attributes carry on from one line to the next, as capture-pane gives them.
    std::string bytes = "\x1b[0m\x1b[H\x1b[2J";
    size_t start = 0;
    for (int row = 0; start < raw.size(); ++row) {
      size_t end = raw.find('\n', start);
      if (end == std::string::npos) end = raw.size();
      if (row > 0) bytes += "\r\n";
      bytes += raw.substr(start, end - start);
      start = end + 1;
    }
    emu.feed(bytes);
  }
  std::string flags() {
    return tmux("display -p '#{alternate_on} #{cursor_flag} #{cursor_x},#{cursor_y}'");
  }

  // The program's exit status once it has ended, or -1.
  int status(std::chrono::milliseconds wait) {
    for (auto until = std::chrono::steady_clock::now() + wait;
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(50ms)) {
      std::ifstream f(work_ + "/status");
      int st;
      if (f >> st) return st;
    }
    return -1;
  }

 private:
  std::string sock_;
  std::string work_;
};

int ansi_index(int pc) {
  return std::array{0, 4, 2, 6, 1, 5, 3, 7}[pc & 7];
}

// Every cell of the pane against the model. wine's console draws light grey
// on black as the terminal's default colours, and the program blinks the
// cursor cell by itself, so either phase of a blinking cell is right.
::testing::AssertionResult pane_shows(const Emulator& emu, const Screen& model) {
  auto out = ::testing::AssertionFailure();
  int bad = 0;
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      const Cell& want = model.at(r, c);
      TermCell got = emu.cell(r, c);
      int fg = want.fg & 15;
      TermColor want_fg = TermColor::indexed(ansi_index(fg) + (fg & 8 ? 8 : 0));
      TermColor want_bg = TermColor::indexed(ansi_index(want.bg));
      bool bg_ok = got.bg == want_bg || (want.bg % 8 == 0 && got.bg == TermColor::default_color());
      bool fg_ok = got.fg == want_fg || (fg == 7 && got.fg == TermColor::default_color());
      char32_t glyph = cp437_unicode(want.ch);
      bool blank = got.chars == U" ";
      bool glyph_ok = got.chars == std::u32string(1, glyph) && (glyph == U' ' || fg_ok);
      bool ok = bg_ok && !got.underline && !got.reverse && !got.blink &&
                (glyph_ok || ((want.fg & 16) && blank));
      if (!ok && ++bad <= 5) {
        out << "\nrow " << r << " col " << c << ": got '" << got.utf8() << "' " << got.fg << "/"
            << got.bg << ", want " << describe(want);
      }
    }
  }
  if (bad == 0) return ::testing::AssertionSuccess();
  return out << "\n(" << bad << " cells differ)\n" << emu.screen_text();
}

class WindowsProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("VX_WINDOWS_EXE")) GTEST_SKIP() << "VX_WINDOWS_EXE is not set";
    if (!WinePrefix::ready) VX_SKIP_MISSING_TOOL() << "no wine prefix (is wine installed?)";
    start(std::getenv("VX_WINDOWS_EXE"));
    ASSERT_TRUE(shows_after({})) << "the main screen never came";
  }
  void start(const std::string& exe, const std::string& arg = "") {
    pane_ = std::make_unique<WinePane>(exe, arg);
    // Before the program: the pane as the user had it.
    ASSERT_TRUE(wait_for([&](const Emulator&) { return !pane_->flags().empty(); }))
        << "tmux shows no pane";
    pane_->capture(before_);
    before_flags_ = pane_->flags();
    pane_->start();
  }
  // The pane as it was before the program: the same cells, the cursor shown
  // where it was.
  void expect_pane_as_before() {
    Emulator after(kRows, kCols);
    ASSERT_TRUE(wait_for([&](const Emulator& e) {
      return e.screen_text() == before_.screen_text();
    })) << "after:\n"
        << (pane_->capture(after), after.screen_text());
    EXPECT_EQ(pane_->flags(), before_flags_);
  }

  // Waits up to 20 s (wine under load is slow to start) for the pane.
  bool wait_for(const std::function<bool(const Emulator&)>& ok) {
    for (auto until = std::chrono::steady_clock::now() + 20s;
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(20ms)) {
      Emulator emu(kRows, kCols);
      pane_->capture(emu);
      if (ok(emu)) return true;
    }
    return false;
  }
  // Waits until the pane shows the model after the keys typed so far, then
  // says whether it does.
  ::testing::AssertionResult shows_after(const std::vector<KeyPress>& typed) {
    Screen model = model_after(typed);
    if (wait_for([&](const Emulator& e) { return bool(pane_shows(e, model)); })) {
      return ::testing::AssertionSuccess();
    }
    Emulator emu(kRows, kCols);
    pane_->capture(emu);
    return pane_shows(emu, model);
  }
  // Types text, one character key each, and keeps the keys for the model.
  // Each key is sent once the pane shows what the one before led to: keys
  // typed ahead are read in one go, and a function key's trap then takes
  // control before the keys typed after it are read, which is right but not
  // what a test of one key at a time expects.
  ::testing::AssertionResult type(const std::string& t) {
    for (char c : t) {
      pane_->text(std::string(1, c));
      typed_.push_back(KeyPress::character(static_cast<uint8_t>(c)));
      if (auto r = shows_after(typed_); !r) return r << "\nafter typing '" << c << "'";
    }
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult press(const std::string& name, KeyPress k) {
    pane_->keys(name);
    typed_.push_back(k);
    if (auto r = shows_after(typed_); !r) return r << "\nafter " << name;
    return ::testing::AssertionSuccess();
  }
  // The pane's text now, for a failure message.
  std::string shown() {
    Emulator emu(kRows, kCols);
    pane_->capture(emu);
    return emu.screen_text();
  }
  std::string text_at(int r, int c, int n) {
    Emulator emu(kRows, kCols);
    pane_->capture(emu);
    std::string s;
    for (int i = 0; i < n; ++i) s += emu.cell(r, c + i).utf8();
    return s;
  }
  // F10, then Ctrl+K past the one-second pause (the prompt at once, as the
  // model has it), or the pause waited out, then any key ends the program.
  enum class Pause { SKIPPED, WAITED_OUT };
  void exit_cleanly(Pause pause = Pause::SKIPPED) {
    if (pause == Pause::WAITED_OUT) {
      ASSERT_TRUE(press("F10", KeyPress::extended(scan::kF10)));  // the prompt, after a second
    } else {
      pane_->keys("F10");
      typed_.push_back(KeyPress::extended(scan::kF10));
      ASSERT_TRUE(wait_for([](const Emulator& e) { return e.contains("DISCLAIMER:"); })) << shown();
      ASSERT_TRUE(press("C-k", KeyPress::character(11)));
    }
    pane_->keys("q");
    EXPECT_EQ(pane_->status(20s), 0);
    expect_pane_as_before();
  }

  std::unique_ptr<WinePane> pane_;
  Emulator before_{kRows, kCols};
  std::string before_flags_;
  std::vector<KeyPress> typed_;
};

const KeyPress kF1 = KeyPress::extended(scan::kF1);
const KeyPress kShiftF1 = KeyPress::extended(scan::kShiftF1);
const KeyPress kF5 = KeyPress::extended(scan::kF5);
const KeyPress kEnterKey = KeyPress::character(kEnter);

TEST_F(WindowsProgram, TypicalSolveThenFunctionKeysFromAFieldAndExit) {
  for (const char* v : {"3.23", "2500", "0", "29"}) {
    ASSERT_TRUE(type(v));
    ASSERT_TRUE(press("Enter", kEnterKey));
  }
  ASSERT_TRUE(press("Enter", kEnterKey));
  EXPECT_EQ(text_at(16, 49, 6), "  66.8");
  ASSERT_TRUE(type("x"));  // the fields again, values kept

  // From inside a field (half typed): F1, then Shift+F1, F5 and F10.
  ASSERT_TRUE(type("12"));
  ASSERT_TRUE(press("F1", kF1));
  ASSERT_TRUE(press("Enter", kEnterKey));
  ASSERT_TRUE(type("7"));
  ASSERT_TRUE(press("S-F1", kShiftF1));
  ASSERT_TRUE(press("Enter", kEnterKey));
  ASSERT_TRUE(type("4"));
  ASSERT_TRUE(press("F5", kF5));  // every value back to its start
  ASSERT_TRUE(type("9"));
  exit_cleanly(Pause::WAITED_OUT);  // the one test of the real pause
}

TEST_F(WindowsProgram, FunctionKeysFromTheHelpScreen) {
  ASSERT_TRUE(press("F1", kF1));
  ASSERT_TRUE(press("S-F1", kShiftF1));
  ASSERT_TRUE(press("F5", kF5));
  ASSERT_TRUE(press("F1", kF1));
  exit_cleanly();
}

// Escape, then a digit half a second later: wine's console in a terminal
// sends that Escape as a key event with no character, and it still counts.
TEST_F(WindowsProgram, EscapeThenADigitApartOpensHelp) {
  pane_->keys("Escape");
  std::this_thread::sleep_for(500ms);
  ASSERT_TRUE(press("1", kF1));
  ASSERT_TRUE(press("Enter", kEnterKey));
  exit_cleanly();
}

// Ctrl+C is a key while the program runs (wine's console reports it as a
// control event, which the program turns back into the key): as the first
// key of a field it starts a new number, as any other key would.
TEST_F(WindowsProgram, CtrlCIsAKey) {
  ASSERT_TRUE(type("5"));
  ASSERT_TRUE(press("Enter", kEnterKey));
  ASSERT_TRUE(press("C-c", KeyPress::character(3)));
  exit_cleanly();
}

// The ways out that a crash takes: the filter for unhandled exceptions and
// the handler of abort() put the console back before the process ends. (A
// stack overflow is not tried: wine leaves no room on the stack for any
// handler, whatever SetThreadStackGuarantee asked for.)
class WindowsCrash : public WindowsProgram, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    if (!std::getenv("VX_WINDOWS_CRASH_EXE")) GTEST_SKIP() << "VX_WINDOWS_CRASH_EXE is not set";
    if (!WinePrefix::ready) VX_SKIP_MISSING_TOOL() << "no wine prefix (is wine installed?)";
  }
};

TEST_P(WindowsCrash, LeavesTheConsoleAsFound) {
  start(std::getenv("VX_WINDOWS_CRASH_EXE"), GetParam());
  ASSERT_TRUE(wait_for([](const Emulator& e) { return e.contains("READY TO END BY"); })) << shown();
  pane_->keys("x");
  int status = pane_->status(20s);
  EXPECT_NE(status, -1) << "it did not end";
  EXPECT_NE(status, 0);
  expect_pane_as_before();
}

INSTANTIATE_TEST_SUITE_P(Ways, WindowsCrash, ::testing::Values("segv", "abort", "throw"));

}  // namespace
}  // namespace vx::test
