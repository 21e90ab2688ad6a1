// The console cells the program draws over, kept so that they can be written
// back at the end. It starts as the window the program finds and grows, when
// the window changes, to the smallest rectangle holding every window the
// program has drawn in; only cells not saved before are read.
#pragma once

#include <functional>
#include <vector>

#include "backends/windows/console_cells.h"

namespace vx {

// outer less inner, as at most four rectangles (above, below, left, right),
// for inner inside outer.
std::vector<ConsoleRect> outside(const ConsoleRect& outer, const ConsoleRect& inner);

class SavedArea {
 public:
  // Reads the cells of a rectangle from the console, row by row.
  using Reader = std::function<void(const ConsoleRect&, ConsoleCell*)>;

  // Makes the area hold r too; read is called for the cells it did not hold.
  void cover(const ConsoleRect& r, const Reader& read);
  const ConsoleRect& rect() const { return rect_; }
  // The saved cells of rect(), row by row.
  const std::vector<ConsoleCell>& cells() const { return cells_; }

 private:
  ConsoleRect rect_;
  std::vector<ConsoleCell> cells_;
};

}  // namespace vx
