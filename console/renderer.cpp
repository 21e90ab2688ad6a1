// Placeholder until the renderer lands: repaints every cell each time.
#include "console/renderer.h"

#include "console/cp437.h"

namespace vx {

void Renderer::resize(int rows, int cols) {
  term_rows_ = rows;
  term_cols_ = cols;
  invalid_ = true;
}
void Renderer::invalidate() { invalid_ = true; }
void Renderer::draw(const Screen& screen, std::string& out) {
  out += "\x1b[H";
  for (int r = 1; r <= 24; ++r) {
    out += "\x1b[" + std::to_string(r) + ";1H";
    for (int c = 1; c <= kCols; ++c) out += cp437_utf8(screen.at(r, c).ch);
  }
}

}  // namespace vx
