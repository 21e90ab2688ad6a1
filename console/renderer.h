// The renderer: turns the screen model into the bytes that bring a real
// terminal from what it shows to what the model says, sending only what
// changed and no colour change it does not need.
#pragma once

#include <array>
#include <string>

#include "console/screen.h"

namespace vx {

class Renderer {
 public:
  // The terminal's size. With at least 80 columns and 25 rows the screen is
  // drawn centred; with 24 rows, rows 1-24 are drawn from the top; anything
  // smaller gets a short notice of the size needed and the size there is.
  // A size of 0 counts as 80x25. Forces a full repaint.
  void resize(int term_rows, int term_cols);
  // Forget what the terminal shows: the next draw repaints everything.
  void invalidate();
  // Appends to out the bytes for the changes since the last draw.
  void draw(const Screen& screen, std::string& out);

 private:
  // What the terminal is known to show; valid only when !invalid_.
  std::array<Cell, kRows * kCols> shown_{};
  bool invalid_ = true;
  int term_rows_ = kRows;
  int term_cols_ = kCols;
};

}  // namespace vx
