// The few things the cell platform asks of a Windows console, as an
// interface: the Win32 console implements it, tests use a console in memory.
#pragma once

#include <cstdint>
#include <vector>

#include "backends/windows/console_cells.h"
#include "backends/windows/key_events.h"

namespace vx {

// An input record: a key, a change of the buffer size, or anything else
// (focus, menu, mouse), which is read and dropped.
struct InputEvent {
  enum class Kind : uint8_t { KEY, RESIZE, OTHER };
  Kind kind = Kind::OTHER;
  KeyEventRecord key;
};

class ConsoleIo {
 public:
  virtual ~ConsoleIo() = default;

  // Milliseconds on a clock that never goes back.
  virtual int64_t now_ms() = 0;
  // The visible window, in buffer cells.
  virtual ConsoleRect window() = 0;
  // The attribute of text when the program started: the colours of the
  // margins around the screen and of the notice.
  virtual uint16_t base_attribute() = 0;
  // Cells of the buffer, row by row; cells that cannot be read are blanks.
  virtual void read_cells(const ConsoleRect& r, ConsoleCell* cells) = 0;
  virtual void write_cells(const ConsoleRect& r, const ConsoleCell* cells) = 0;
  // One bell, after every cell written so far.
  virtual void bell() = 0;
  // Blocks until input is waiting or timeout_ms have passed (-1: no
  // limit); true if input is waiting.
  virtual bool wait_input(int64_t timeout_ms) = 0;
  // Appends the input records that are waiting, without blocking.
  virtual void read_input(std::vector<InputEvent>& out) = 0;
  // Half a blink cycle in milliseconds (the system's caret blink time), or
  // 0 when the user has turned blinking off.
  virtual int blink_half_period_ms() = 0;
  // Modes, cursor and text attribute back as the program found them.
  virtual void restore_settings() = 0;
  // Held around every change to the console, so that a restore from another
  // thread (a control event) comes before or after it, never inside.
  virtual void hold() {}
  virtual void release() {}
};

}  // namespace vx
