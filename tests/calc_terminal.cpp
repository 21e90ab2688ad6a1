// Helpers for the end-to-end tests of the calculator.
#include "tests/calc_terminal.h"

#include <pty.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <string>

#include "backends/vt/key_decoder.h"
#include "calc/flow.h"
#include "console/console.h"
#include "tests/shown_colors.h"
#include "tests/support/scripted_platform.h"

namespace vx::test {

// Opens a throwaway pseudo-terminal pair and reads the settings from its slave side. If openpty
// fails, the caller gets the zeroed struct and no error.
struct termios fresh_termios() {
  int master = -1, slave = -1;
  struct termios t {};
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) == 0) {
    tcgetattr(slave, &t);
    close(master);
    close(slave);
  }
  return t;
}

bool in_field(const PtySession& s, int row) {
  for (int col = 55; col <= 63; ++col) {
    TermCell c = s.cell(row, col);
    if (c.blink && c.bg == shown_background(kSessionColors, 4)) return true;
  }
  return false;
}

bool in_first_field(const PtySession& s) {
  return s.row_text(2).find("VELTRANOX") != std::string::npos && in_field(s, 10);
}

pid_t child_of(pid_t parent) {
  std::ifstream f("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) +
                  "/children");
  // Stays 0 when the file cannot be opened or is empty, which is the no-child answer.
  pid_t pid = 0;
  f >> pid;
  return pid;
}

std::string text_at(const PtySession& s, int r, int c, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s.cell(r, c + i).utf8();
  return out;
}

std::vector<KeyPress> decode(const std::vector<std::string>& chunks) {
  KeyDecoder d;
  std::vector<KeyPress> keys;
  int64_t t = 0;
  for (const std::string& c : chunks) d.feed(c, t += 10, keys);
  // No more bytes follow, so the clock moves ten Escape waits on: a lone Escape must not stay
  // undecided at the end.
  d.advance(t + 10 * kEscapeWaitMs, keys);
  return keys;
}

Screen model_after(const std::vector<KeyPress>& keys) {
  ScriptedPlatform platform;
  platform.key_gap_ms = 1;
  Console con(platform);
  Screen last;
  // Each wait overwrites the one before, so what remains when ScriptExhausted ends the run is the
  // screen after the last key.
  platform.on_wait = [&](const Screen& s) { last = s; };
  for (KeyPress k : keys) platform.type(k);
  try {
    run_calculator(con);
  } catch (const ScriptExhausted&) {
  }
  return last;
}

// A failed ASSERT returns from this helper only; the calling test runs on unless it checks for
// fatal failures.
void leave_exit_screen(PtySession& s) {
  ASSERT_TRUE(s.wait_for_text("DISCLAIMER:")) << s.screen_text();
  ASSERT_TRUE(s.send(kCtrlKBytes));
  ASSERT_TRUE(s.wait_for_text("Press any key to exit this screen")) << s.screen_text();
  ASSERT_TRUE(s.send("q"));
  auto status = s.wait_exit();
  ASSERT_TRUE(status.has_value()) << "still running after the last key";
  EXPECT_EQ(*status, ExitStatus::exit_code(0));
  EXPECT_FALSE(s.alt_screen()) << "still on the alternate screen";
  EXPECT_TRUE(s.cursor_visible());
}

void end_normally(PtySession& s) {
  ASSERT_TRUE(s.send(kF10Bytes));
  leave_exit_screen(s);
}

}  // namespace vx::test
