// Tests of the Windows cell platform on a console in memory: the cells of the
// window saved and written back with the settings at the end, drawing only
// the rows that changed, the blink of the cursor cell on the clock, size
// changes, the notice, the bell after the drawing, keys, and the wait.
#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "backends/windows/windows_platform.h"
#include "console/console.h"
#include "console/key.h"
#include "tests/console_fixture.h"

namespace vx {
namespace {

// A console buffer in memory with a window onto it, a virtual clock and
// scripted input. Every call the platform makes is logged. The clock moves
// only in waits, so a platform that would wait for ever, or loop without
// end (a zero time-out again and again), can only hang a test here: such a
// wait fails it at once instead, with what the platform asked for.
class FakeConsole : public ConsoleIo {
 public:
  FakeConsole(int cols, int rows, ConsoleRect window) : window_(window), cols_(cols), rows_(rows) {
    cells_.resize(static_cast<size_t>(cols) * rows);
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < cols; ++x) at(x, y) = original(x, y);
    }
  }
  // What the buffer held at the start: text the user had there.
  static ConsoleCell original(int x, int y) {
    return {static_cast<char16_t>(u'a' + (x + y) % 26), static_cast<uint16_t>(0x07 + (y % 2))};
  }
  ConsoleCell& at(int x, int y) { return cells_[y * cols_ + x]; }

  struct Input {
    int64_t at_ms;
    InputEvent event;
  };
  void key_at(int64_t ms, KeyEventRecord k) { input_.push_back({ms, {InputEvent::Kind::KEY, k}}); }
  void resize_at(int64_t ms) { input_.push_back({ms, {InputEvent::Kind::RESIZE, {}}}); }

  std::vector<std::string> log;
  std::vector<ConsoleRect> writes;
  std::vector<int64_t> waits;  // the time-outs asked for
  ConsoleRect window_;
  int64_t now = 0;
  int blink_ms = 500;
  int settings_restored = 0;
  int holds = 0;
  int window_looks = 0;  // each a round trip to a real console

  int64_t now_ms() override { return now; }
  ConsoleRect window() override {
    ++window_looks;
    return window_;
  }
  uint16_t base_attribute() override { return 0x07; }
  void read_cells(const ConsoleRect& r, ConsoleCell* out) override {
    log.push_back("read");
    for (int y = r.top; y <= r.bottom; ++y) {
      for (int x = r.left; x <= r.right; ++x) *out++ = at(x, y);
    }
  }
  void write_cells(const ConsoleRect& r, const ConsoleCell* in) override {
    log.push_back("write");
    writes.push_back(r);
    for (int y = r.top; y <= r.bottom; ++y) {
      for (int x = r.left; x <= r.right; ++x) at(x, y) = *in++;
    }
  }
  void bell() override { log.push_back("bell"); }
  bool wait_input(int64_t timeout_ms) override {
    waits.push_back(timeout_ms);
    if (waits.size() > kWaitLimit) {
      throw Stuck(seen("waited more than " + std::to_string(kWaitLimit) + " times"));
    }
    if (!input_.empty() && (timeout_ms < 0 || input_.front().at_ms <= now + timeout_ms)) {
      if (input_.front().at_ms > now) now = input_.front().at_ms;
      return true;
    }
    if (timeout_ms < 0) throw Stuck(seen("waits for ever with nothing scripted"));
    now += timeout_ms;
    if (quiet_change_at >= 0 && now >= quiet_change_at) {
      window_ = quiet_window;
      quiet_change_at = -1;
    }
    return false;
  }
  void read_input(std::vector<InputEvent>& out) override {
    while (!input_.empty() && input_.front().at_ms <= now) {
      if (input_.front().event.kind == InputEvent::Kind::RESIZE) window_ = next_window;
      out.push_back(input_.front().event);
      input_.pop_front();
    }
  }
  int blink_half_period_ms() override { return blink_ms; }
  void restore_settings() override {
    log.push_back("settings");
    ++settings_restored;
  }
  void hold() override { ++holds; }
  void release() override { --holds; }

  ConsoleRect next_window;  // the window after a resize record
  // A change of the window that no record reports, at that time.
  int64_t quiet_change_at = -1;
  ConsoleRect quiet_window;

  // Far more waits than any test here needs: the platform is looping.
  static constexpr size_t kWaitLimit = 1000;
  struct Stuck : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  // The failure: what happened, the clock, the last time-outs asked for and
  // the input still to come.
  std::string seen(const std::string& what) const {
    std::string s = "the platform " + what + "; clock at " + std::to_string(now) +
                    " ms; its last time-outs (ms):";
    for (size_t i = waits.size() > 8 ? waits.size() - 8 : 0; i < waits.size(); ++i) {
      s += " " + std::to_string(waits[i]);
    }
    s += "; " + std::to_string(input_.size()) + " input record(s) still to come";
    return s;
  }

 private:
  int cols_, rows_;
  std::vector<ConsoleCell> cells_;
  std::deque<Input> input_;
};

KeyEventRecord key(uint16_t vk, char16_t c, uint16_t scan = 0) {
  return KeyEventRecord{true, 1, vk, scan, c, 0};
}

// A screen like the program's: blue, with text, and optionally the field
// editor's blinking cursor cell.
Screen blue_screen(bool cursor_cell) {
  Screen s;
  for (Cell& c : s.cells) c = Cell{' ', 11, 1};
  s.at(1, 1) = Cell{201, 11, 1};
  s.at(10, 55) = Cell{'3', 11, 1};
  if (cursor_cell) s.at(10, 56) = Cell{'.', 23, 12};
  return s;
}

// A buffer with scrollback: 100 columns, 300 rows, the window at rows
// 200-229.
class Platform : public ::testing::Test {
 protected:
  FakeConsole con{100, 300, {0, 200, 99, 229}};
  std::vector<KeyPress> keys;

  // Where screen cell (r, c) lands: centred in 100x30 at (10, 202).
  ConsoleCell& shown(int r, int c) { return con.at(10 + c - 1, 202 + r - 1); }
  void expect_original(const ConsoleRect& area) {
    for (int y = area.top; y <= area.bottom; ++y) {
      for (int x = area.left; x <= area.right; ++x) {
        ASSERT_EQ(con.at(x, y), FakeConsole::original(x, y)) << x << "," << y;
      }
    }
  }
  void expect_shows(const Screen& s, bool blink_shown) {
    for (int r = 1; r <= kRows; ++r) {
      for (int c = 1; c <= kCols; ++c) {
        ASSERT_EQ(shown(r, c), console_cell(s.at(r, c), blink_shown)) << r << "," << c;
      }
    }
  }
};

TEST_F(Platform, SavesTheWindowAndWritesItBackWithTheSettingsAtTheEnd) {
  WindowsPlatform p(con);
  Screen s = blue_screen(false);
  con.key_at(10, key('A', u'a'));
  p.read_keys(keys, true, -1, s);
  expect_shows(s, true);
  // Margins black, the rest of the buffer untouched.
  EXPECT_EQ(con.at(0, 200), (ConsoleCell{u' ', 0x00}));
  EXPECT_EQ(con.at(99, 229), (ConsoleCell{u' ', 0x00}));
  expect_original({0, 0, 99, 199});
  expect_original({0, 230, 99, 299});

  p.finish(s);
  expect_original({0, 0, 99, 299});
  EXPECT_EQ(con.settings_restored, 1);
  EXPECT_EQ(con.log.back(), "settings");
  EXPECT_EQ(con.holds, 0);

  // Once only, and nothing drawn after it.
  size_t writes = con.writes.size();
  p.restore();
  p.bell(blue_screen(true));
  p.read_keys(keys, false, -1, blue_screen(true));
  EXPECT_EQ(con.settings_restored, 1);
  EXPECT_EQ(con.writes.size(), writes);
  EXPECT_EQ(con.log.back(), "settings");
}

TEST_F(Platform, DrawsOnlyTheRowsThatChanged) {
  WindowsPlatform p(con);
  Screen s = blue_screen(false);
  p.bell(s);
  ASSERT_EQ(con.writes.size(), 1u);
  EXPECT_EQ(con.writes[0], con.window_);  // the first drawing fills the window

  p.bell(s);
  EXPECT_EQ(con.writes.size(), 1u);  // nothing changed, nothing written

  s.at(12, 40).ch = 'x';
  s.at(13, 1).ch = 'y';
  s.at(20, 80).fg = 12;
  p.bell(s);
  ASSERT_EQ(con.writes.size(), 3u);
  EXPECT_EQ(con.writes[1], (ConsoleRect{10, 202 + 11, 89, 202 + 12}));  // rows 12-13 in one
  EXPECT_EQ(con.writes[2], (ConsoleRect{10, 202 + 19, 89, 202 + 19}));
  expect_shows(s, true);
}

TEST_F(Platform, BellComesAfterTheCellsDrawnBeforeIt) {
  WindowsPlatform p(con);
  Screen s = blue_screen(false);
  p.bell(s);
  s.at(16, 49).ch = '6';
  p.bell(s);
  ASSERT_GE(con.log.size(), 4u);
  EXPECT_EQ(con.log[con.log.size() - 2], "write");
  EXPECT_EQ(con.log.back(), "bell");
  EXPECT_EQ(shown(16, 49).ch, u'6');
}

// The main screen at rest has the cursor cell on the blank before a number:
// a blinking blank, which looks the same in both phases, so the wait has no
// time-out there either. A glyph coming under the cursor blinks at once, in
// the phase of the clock.
TEST_F(Platform, WaitCostsNothingWithoutAGlyphThatBlinks) {
  for (uint8_t blank : {uint8_t{' '}, uint8_t{0}, uint8_t{255}}) {
    SCOPED_TRACE(int{blank});
    FakeConsole at_rest{100, 300, {0, 200, 99, 229}};
    WindowsPlatform p(at_rest);
    Screen s = blue_screen(false);
    s.at(10, 55) = Cell{blank, 23, 12};
    at_rest.key_at(5700, key('7', u'7'));
    p.read_keys(keys, true, -1, s);
    EXPECT_EQ(at_rest.waits, std::vector<int64_t>{-1});  // one wait, no time-out
    EXPECT_EQ(at_rest.writes.size(), 1u);                // the first drawing only
    EXPECT_EQ(at_rest.at(10 + 54, 202 + 9), (ConsoleCell{u' ', 0x47}));

    // At 5700 the blink is in its hidden half: the 7 is drawn hidden, and
    // shown at 6000.
    at_rest.waits.clear();
    s.at(10, 55) = Cell{'7', 23, 12};
    at_rest.key_at(6200, key('8', u'8'));
    p.read_keys(keys, true, -1, s);
    EXPECT_EQ(at_rest.waits, (std::vector<int64_t>{300, 500}));
    EXPECT_EQ(at_rest.at(10 + 54, 202 + 9), (ConsoleCell{u'7', 0x47}));
  }
}

TEST_F(Platform, CursorCellBlinksOnTheClockWhileItIsThere) {
  WindowsPlatform p(con);
  Screen s = blue_screen(true);
  con.key_at(1700, key('7', u'7'));
  p.read_keys(keys, true, -1, s);
  // Woken at 500, 1000 and 1500 to turn the cell off, on and off, and by
  // the key at 1700.
  EXPECT_EQ(con.waits, (std::vector<int64_t>{500, 500, 500, 500}));
  EXPECT_EQ(shown(10, 56), (ConsoleCell{u' ', 0x44}));
  // Each change wrote the cursor's row alone, and nothing else: the window
  // was not looked at for the blink.
  EXPECT_EQ(con.writes.back(), (ConsoleRect{10, 202 + 9, 89, 202 + 9}));
  EXPECT_EQ(con.writes.size(), 4u);
  EXPECT_EQ(con.window_looks, 1);  // when the platform was made
  // The key may come with a new size: the next drawing looks.
  p.bell(s);
  EXPECT_EQ(con.window_looks, 2);

  // The user has turned blinking off: the cell stays on, and the wait has
  // no time-out again.
  con.blink_ms = 0;
  con.waits.clear();
  con.key_at(9000, key('8', u'8'));
  p.read_keys(keys, true, -1, s);
  EXPECT_EQ(con.waits, std::vector<int64_t>{-1});
  EXPECT_EQ(shown(10, 56), (ConsoleCell{u'.', 0x47}));
}

TEST_F(Platform, WaitEndsAtTheDeadlineAndForAnEscapeOverdue) {
  WindowsPlatform p(con);
  Screen s = blue_screen(false);
  p.read_keys(keys, true, 1000, s);
  EXPECT_EQ(con.waits, std::vector<int64_t>{1000});
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(con.now, 1000);

  // A lone Escape: the wait is cut short to give it when its second is over.
  con.key_at(1200, key(0x1B, u'\x1b'));
  con.waits.clear();
  p.read_keys(keys, true, -1, s);
  EXPECT_EQ(con.waits, (std::vector<int64_t>{-1, 1000}));
  EXPECT_EQ(keys, std::vector<KeyPress>{KeyPress::character(27)});
}

TEST_F(Platform, SizeChangeRepaintsAtOnceAndTheNewCellsAreSavedToo) {
  WindowsPlatform p(con);
  Screen s = blue_screen(true);
  con.blink_ms = 0;
  p.bell(s);
  // Larger and lower in the buffer: the screen moves to the middle of it.
  con.next_window = {0, 250, 99, 289};
  con.resize_at(0);
  p.read_keys(keys, false, -1, s);
  EXPECT_EQ(con.writes.back(), con.next_window);
  EXPECT_EQ(con.at(10, 250 + 7), console_cell(s.at(1, 1), true));

  // Too small: the notice, in the console's colours, and no screen.
  con.next_window = {0, 250, 59, 269};
  con.resize_at(0);
  p.read_keys(keys, false, -1, s);
  std::string first_row;
  for (int x = 0; x < 60; ++x) first_row += static_cast<char>(con.at(x, 250).ch);
  EXPECT_EQ(first_row.substr(0, 52), "Veltranox needs 80x24 or more; this window is 60x20.");
  EXPECT_EQ(con.at(0, 250).attr, 0x07);
  size_t writes = con.writes.size();
  s.at(5, 5).ch = 'z';
  p.bell(s);
  EXPECT_EQ(con.writes.size(), writes);  // nothing of the screen is drawn

  // Made large enough again without a resize record (the classic console
  // changes a window's height over a taller buffer without one): the
  // program looks again while the notice is up, and the screen comes back.
  con.quiet_window = {0, 250, 99, 289};
  con.quiet_change_at = con.now + 400;
  con.waits.clear();
  con.key_at(con.now + 5000, key('7', u'7'));
  p.read_keys(keys, true, -1, s);
  EXPECT_EQ(con.waits, (std::vector<int64_t>{250, 250, -1}));  // looked twice, then back
  EXPECT_EQ(con.at(10, 250 + 7), console_cell(s.at(1, 1), true));

  p.finish(s);
  expect_original({0, 0, 99, 299});  // every window drawn in comes back
}

TEST_F(Platform, KeysGoThroughTheMappingAndTheEscapeRule) {
  WindowsPlatform p(con);
  con.key_at(0, key(0x70, 0, 59));
  con.key_at(0, KeyEventRecord{false, 1, 0x70, 59, 0, 0});
  con.key_at(0, key(0x1B, u'\x1b'));
  con.key_at(0, key('5', u'5'));
  con.key_at(0, key('3', u'3'));
  p.read_keys(keys, false, -1, blue_screen(false));
  EXPECT_EQ(keys, (std::vector<KeyPress>{KeyPress::extended(59), KeyPress::extended(63),
                                         KeyPress::character('3')}));
}

// The calculator's console over the platform: F1 with Shift still takes
// the trap, whatever the console reported.
TEST_F(Platform, ShiftF1ReachesTheConsoleAsATrappedKey) {
  WindowsPlatform p(con);
  Console c(p);
  c.set_key_trap_target(1, 7);
  c.key_trap_on(1);
  con.key_at(0, KeyEventRecord{true, 1, 0x70, 59, 0, keystate::kShift});
  con.key_at(0, key('9', u'9'));
  EXPECT_TRUE(test::transfers_to(7, [&] {
    c.poll_key();
    c.event_point();
  }));
}

}  // namespace
}  // namespace vx
