// Model cells to console cells.
#include "backends/windows/console_cells.h"

#include <algorithm>

#include "console/cp437.h"

namespace vx {

ConsoleRect bounding(const ConsoleRect& a, const ConsoleRect& b) {
  // An empty rectangle must not reach the min/max: the default {0, 0, -1, -1} would stretch {5, 3,
  // 9, 4} to {0, 0, 9, 4}.
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

uint16_t console_attribute(uint8_t fg, uint8_t bg) {
  // Masking drops blink and bright backgrounds: fg 30 on bg 1 gives 0x1E.
  return static_cast<uint16_t>((fg & 15) | ((bg & 7) << 4));
}

bool blinks(const Cell& c) {
  return (c.fg & 16) != 0 && cp437_unicode(c.ch) != U' ';
}

ConsoleCell console_cell(const Cell& c, bool blink_shown) {
  if (!blink_shown && blinks(c)) return {u' ', console_attribute(c.bg & 7, c.bg)};
  // Every glyph of code page 437 lies in the first plane.
  return {static_cast<char16_t>(cp437_unicode(c.ch)), console_attribute(c.fg, c.bg)};
}

bool has_blink(const Screen& s, int rows) {
  return std::any_of(s.cells.begin(), s.cells.begin() + rows * kCols, blinks);
}

}  // namespace vx
