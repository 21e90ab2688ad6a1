// What the console needs from the world outside the program: a clock, the
// keyboard, the bell and a place to show the screen. Each backend implements
// it: the POSIX terminal (backends/posix/), the Windows console
// (backends/windows/) and the web page (backends/web/); tests use a scripted
// keyboard with a virtual clock.
#pragma once

#include <cstdint>
#include <vector>

#include "console/key.h"
#include "console/screen.h"

namespace vx {

class Platform {
 public:
  virtual ~Platform() = default;

  // Milliseconds on a clock that never goes back.
  virtual int64_t now_ms() = 0;

  // Appends to `out` the keys that have arrived, in order.
  // With wait false it never blocks; the console looks like this at every
  // event point, so such a look must be cheap. With wait true (which the console asks
  // for only right after a look with wait false found nothing) it first
  // shows `screen`, then blocks until a key arrives, the clock reaches
  // deadline_ms (-1: no deadline) or something else needs a look (a resize,
  // say); it may then return with no key at all.
  virtual void read_keys(std::vector<KeyPress>& out, bool wait, int64_t deadline_ms,
                         const Screen& screen) = 0;

  // One bell, in order with what has been drawn: the cells of `screen` as they
  // stand now come before it, later changes after it.
  virtual void bell(const Screen& screen) = 0;

  // The program ends: `screen` is shown as it stands, then the cursor again.
  virtual void finish(const Screen& screen) = 0;
};

// The earlier of two deadlines in the clock's milliseconds, where -1 is none.
constexpr int64_t sooner_deadline(int64_t a, int64_t b) {
  if (a < 0) return b;
  if (b < 0) return a;
  return a < b ? a : b;
}

}  // namespace vx
