// The screen model as Windows console cells: the character and attribute of
// each cell (where the screen sits in the window, and the notice of a window
// too small, come from the core's window layout). No Windows header; the
// types match CHAR_INFO and SMALL_RECT field for field.
#pragma once

#include <cstdint>

#include "console/screen.h"
#include "console/window_layout.h"

namespace vx {

// A console cell: a UTF-16 character and its attribute (foreground in bits
// 0-3, background in bits 4-7, each blue, green, red, intensity from bit 0).
struct ConsoleCell {
  char16_t ch = u' ';
  uint16_t attr = 0x07;
  friend bool operator==(const ConsoleCell&, const ConsoleCell&) = default;
};

// A rectangle of buffer cells, inclusive on every side (as SMALL_RECT).
struct ConsoleRect {
  int left = 0;
  int top = 0;
  int right = -1;
  int bottom = -1;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
  bool empty() const { return width() <= 0 || height() <= 0; }
  bool contains(const ConsoleRect& r) const {
    return r.left >= left && r.right <= right && r.top >= top && r.bottom <= bottom;
  }
  friend bool operator==(const ConsoleRect&, const ConsoleRect&) = default;
};

// The smallest rectangle holding both (an empty one adds nothing).
ConsoleRect bounding(const ConsoleRect& a, const ConsoleRect& b);

// The console attribute of PC colours: fg 0-31 (blink, 16, is left to the
// caller), bg 0-15 with 8-15 painted as 0-7. The PC palette and the console's
// attribute bits agree (blue 1, green 2, red 4, bright 8), so this is the
// colour number itself.
uint16_t console_attribute(uint8_t fg, uint8_t bg);

// The cells around the centred screen in a larger window: the PC's black.
inline constexpr uint16_t kMarginAttribute = 0x00;

// Whether the cell blinks on the console: it has the blink colour and a
// glyph to hide. A blank (code 0, 32 or 255) looks the same in both phases,
// a blank in its background colour, so it is left still.
bool blinks(const Cell& c);

// A model cell on the console: its code page 437 glyph in its colours; a
// blinking cell in its hidden phase (blink_shown false) is a blank in its
// background colour.
ConsoleCell console_cell(const Cell& c, bool blink_shown);

// Whether any of rows 1..rows holds a cell that blinks.
bool has_blink(const Screen& s, int rows = kRows);

}  // namespace vx
