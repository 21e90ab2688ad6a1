// Model cells to console cells, the layout of the screen in the window and
// the notice of a window too small.
#include "backends/windows/console_cells.h"

#include <algorithm>

#include "console/cp437.h"

namespace vx {

ConsoleRect bounding(const ConsoleRect& a, const ConsoleRect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

uint16_t console_attribute(uint8_t fg, uint8_t bg) {
  return static_cast<uint16_t>((fg & 15) | ((bg & 7) << 4));
}

ConsoleCell console_cell(const Cell& c, bool blink_shown) {
  if ((c.fg & 16) && !blink_shown) return {u' ', console_attribute(c.bg & 7, c.bg)};
  // Every glyph of code page 437 lies in the first plane.
  return {static_cast<char16_t>(cp437_unicode(c.ch)), console_attribute(c.fg, c.bg)};
}

bool has_blink(const Screen& s, int rows) {
  return std::any_of(s.cells.begin(), s.cells.begin() + rows * kCols,
                     [](const Cell& c) { return (c.fg & 16) != 0; });
}

ScreenLayout layout_for(int window_rows, int window_cols) {
  if (window_cols < kCols || window_rows < kScrollRows) return {0, 0, 0};
  int drawn = window_rows == kScrollRows ? kScrollRows : kRows;
  return {drawn, (window_rows - drawn) / 2, (window_cols - kCols) / 2};
}

std::vector<std::string> notice_lines(int window_rows, int window_cols) {
  std::string text = "Veltranox needs a window of at least 80x24; this one is " +
                     std::to_string(window_cols) + "x" + std::to_string(window_rows) + ".";
  std::vector<std::string> lines;
  if (window_cols <= 0 || window_rows <= 0) return lines;
  size_t at = 0;
  while (at < text.size() && static_cast<int>(lines.size()) < window_rows) {
    size_t width = static_cast<size_t>(window_cols);
    if (text.size() - at <= width) {
      lines.push_back(text.substr(at));
      break;
    }
    // Break at the last blank that fits; a word longer than the line is cut.
    size_t cut = text.rfind(' ', at + width);
    if (cut == std::string::npos || cut <= at) cut = at + width;
    lines.push_back(text.substr(at, cut - at));
    at = cut;
    while (at < text.size() && text[at] == ' ') ++at;
  }
  return lines;
}

}  // namespace vx
