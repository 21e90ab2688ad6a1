// Growing the saved area: the old cells copied into place, the new strips
// around them read from the console.
#include "backends/windows/saved_area.h"

#include <algorithm>

namespace vx {

// The strips above and below take the full width of outer, so the left and right ones span just
// the rows of inner and no cell falls in two parts. For outer 0,0 to 9,9 and inner 2,3 to 5,6 they
// are rows 0-2, rows 7-9, then columns 0-1 and columns 6-9 of rows 3-6.
std::vector<ConsoleRect> outside(const ConsoleRect& outer, const ConsoleRect& inner) {
  std::vector<ConsoleRect> parts;
  if (inner.empty()) {
    if (!outer.empty()) parts.push_back(outer);
    return parts;
  }
  auto add = [&](ConsoleRect r) {
    if (!r.empty()) parts.push_back(r);
  };
  add({outer.left, outer.top, outer.right, inner.top - 1});
  add({outer.left, inner.bottom + 1, outer.right, outer.bottom});
  add({outer.left, inner.top, inner.left - 1, inner.bottom});
  add({inner.right + 1, inner.top, outer.right, inner.bottom});
  return parts;
}

void SavedArea::cover(const ConsoleRect& r, const Reader& read) {
  if (r.empty() || (!rect_.empty() && rect_.contains(r))) return;
  ConsoleRect grown = bounding(rect_, r);
  std::vector<ConsoleCell> cells(static_cast<size_t>(grown.width()) * grown.height());
  auto at = [&](int x, int y) {
    return &cells[(y - grown.top) * grown.width() + (x - grown.left)];
  };
  if (!rect_.empty()) {
    for (int y = rect_.top; y <= rect_.bottom; ++y) {
      auto from = cells_.begin() + (y - rect_.top) * rect_.width();
      std::copy(from, from + rect_.width(), at(rect_.left, y));
    }
  }
  std::vector<ConsoleCell> strip;
  // On the first call rect_ is empty, so outside gives grown back whole and the entire area is
  // read.
  for (const ConsoleRect& part : outside(grown, rect_)) {
    strip.assign(static_cast<size_t>(part.width()) * part.height(), ConsoleCell{});
    read(part, strip.data());
    for (int y = part.top; y <= part.bottom; ++y) {
      auto from = strip.begin() + (y - part.top) * part.width();
      std::copy(from, from + part.width(), at(part.left, y));
    }
  }
  // Both members change last: the copy above still needs the old rect_ and cells_ to find its
  // rows.
  rect_ = grown;
  cells_ = std::move(cells);
}

}  // namespace vx
