// Text views of the screen model, for golden screens and test messages.
#include "console/screen.h"

#include "console/cp437.h"

namespace vx {

std::string describe(const Cell& cell) {
  return "'" + std::string(cp437_utf8(cell.ch)) + "' " + std::to_string(cell.fg) + "/" +
         std::to_string(cell.bg);
}

std::string Screen::to_text(int first, int last) const {
  std::string out;
  for (int r = first; r <= last; ++r) {
    for (int c = 1; c <= kCols; ++c) out += cp437_utf8(at(r, c).ch);
    if (r != last) out += '\n';
  }
  return out;
}

std::string Screen::row_bytes(int r, int c, int n) const {
  std::string out;
  for (int i = 0; i < n && c + i <= kCols; ++i) out += static_cast<char>(at(r, c + i).ch);
  return out;
}

}  // namespace vx
