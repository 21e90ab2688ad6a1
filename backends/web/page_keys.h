// Keys from the web page: the page turns each keyboard event into one key
// code (keymap.js); these turn the codes into PC keys, with the shared rule
// that Escape and then a digit within a second counts as a function key.
// Nothing here needs a browser, so the tests run it natively.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "console/key.h"
#include "console/key_rules.h"

namespace vx {

// A page key code: 0 or more is a typed character as its Unicode code point
// (below 32 a control code: Enter 13, Backspace 8, Escape 27, Ctrl+K 11);
// below 0 an extended key, minus its scan code. A character that code page
// 437 cannot show gives nothing.
std::optional<KeyPress> key_from_page_code(int32_t code);

class PageKeys {
 public:
  // The key with code `code` was pressed at at_ms; appends what it
  // completes to out.
  void take(int32_t code, int64_t at_ms, std::vector<KeyPress>& out);
  // The clock has reached now_ms: an Escape that waited a second for a
  // digit is the Escape key after all.
  void advance(int64_t now_ms, std::vector<KeyPress>& out) { escape_.advance(now_ms, out); }
  // When advance next has something to settle, or -1.
  int64_t deadline() const { return escape_.deadline(); }

 private:
  EscapeDigitRule escape_;
};

}  // namespace vx
