// Where the 80x25 screen goes in a window of any size, and the notice shown
// instead when the window is too small for it: one rule for every backend
// that draws into a window (the terminal renderer, the Windows console).
#pragma once

#include <string>
#include <vector>

#include "console/screen.h"

namespace vx {

// The screen's place in a window. drawn_rows is 25 in a window of 80x25 or
// more, 24 in a window of 24 rows (row 25 is never written by the program,
// so it is simply left off), and 0 when the window is narrower than 80 or
// lower than 24: then the notice stands in its place.
struct ScreenLayout {
  int drawn_rows = kRows;
  int row_off = 0;  // window row (from 0) of screen row 1
  int col_off = 0;  // window column (from 0) of screen column 1
  bool fits() const { return drawn_rows != 0; }
  friend bool operator==(const ScreenLayout&, const ScreenLayout&) = default;
};

// Centred both ways, the odd row or column going below and to the right.
ScreenLayout layout_for(int window_rows, int window_cols);

// The notice for a window too small: the size needed, the size there is and
// the way out, in ASCII, one sentence per paragraph.
std::vector<std::string> too_small_notice_text(int window_rows, int window_cols);

// The notice laid out for the window: each paragraph from the start of a
// line, words wrapped to the width (a word wider than the window is cut and
// goes on in the next line), at most as many lines as the window has rows.
std::vector<std::string> too_small_notice(int window_rows, int window_cols);

}  // namespace vx
