// The platform of the Windows console: the screen model written as console
// cells (only the rows that changed), keys from console input records, and
// a wait that blocks on the console input with the next deadline as its
// time-out. The console has no blinking attribute, so blinking cells (the
// field editor's cursor) are turned on and off by the program, and only
// while one with a glyph is on the screen: a blinking blank looks the same
// in both phases, so the main screen at rest waits without waking. It draws
// over the visible window of the console's own buffer, whose cells it saves
// first and writes back at the end. No Windows header: it works through
// ConsoleIo.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "backends/windows/console_cells.h"
#include "backends/windows/console_io.h"
#include "backends/windows/key_reader.h"
#include "backends/windows/saved_area.h"
#include "console/platform.h"

namespace vx {

class WindowsPlatform : public Platform {
 public:
  // Saves the cells of the window; draws nothing yet.
  explicit WindowsPlatform(ConsoleIo& io);

  int64_t now_ms() override { return io_.now_ms(); }
  void read_keys(std::vector<KeyPress>& out, bool wait, int64_t deadline_ms,
                 const Screen& screen) override;
  void bell(const Screen& screen) override;
  void finish(const Screen& screen) override;

  // Writes the saved cells back and restores the console's settings, once;
  // nothing is drawn after it. Safe to call from another thread while the
  // program runs (it takes the console's hold).
  void restore();
  bool restored() const { return restored_; }

 private:
  void present(const Screen& screen);
  void relayout(const ConsoleRect& window);
  void repaint_window(const Screen& screen, bool blink_shown);
  void drain(std::vector<KeyPress>& out);
  bool blink_shown(int64_t now) const;
  int64_t next_blink_change(int64_t now) const;

  ConsoleIo& io_;
  KeyReader reader_;
  SavedArea saved_;
  ConsoleRect window_;
  ScreenLayout layout_;
  bool window_changed_ = false;  // a resize record came: lay the screen out again
  // The window is to be looked at before the next drawing. Only input, a
  // resize record or the notice's own timer ask for a look: each look is a
  // round trip to the console, and the blink of the cursor cell must cost no
  // more than the cells it changes.
  bool look_ = false;
  bool repaint_ = true;  // the whole window is to be drawn
  bool restored_ = false;
  std::array<ConsoleCell, kRows * kCols> shown_{};  // the screen's cells as drawn
  std::vector<InputEvent> events_;
  std::vector<ConsoleCell> buf_;
};

}  // namespace vx
