// The keyboard of the Windows console as the program reads it: key events
// through keys_of, then the shared Escape rule, so that Escape followed by a
// digit within a second counts as F1-F9 (Escape 0 as F10) for keyboards and
// consoles that keep the function keys for themselves. A lone Escape is
// given once that second is over or another key comes. The caller passes the
// time, so tests need no clock.
#pragma once

#include <cstdint>
#include <vector>

#include "backends/windows/key_events.h"
#include "console/key.h"
#include "console/key_rules.h"

namespace vx {

class KeyReader {
 public:
  // One event at now_ms; appends the keys it completes.
  void feed(const KeyEventRecord& e, int64_t now_ms, std::vector<KeyPress>& out);
  // The clock has reached now_ms: an Escape whose wait is over is given.
  void advance(int64_t now_ms, std::vector<KeyPress>& out) { escape_.advance(now_ms, out); }
  // When advance next has something to give, or -1.
  int64_t deadline() const { return escape_.deadline(); }

 private:
  EscapeDigitRule escape_;
  std::vector<KeyPress> keys_;  // the keys of one event, reused
};

}  // namespace vx
