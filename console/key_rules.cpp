// The Escape rule on a stream of keys.
#include "console/key_rules.h"

namespace vx {

void EscapeDigitRule::take(KeyPress k, int64_t at_ms, std::vector<KeyPress>& out) {
  // An Escape whose wait is over goes out first, so a digit arriving 1000 ms after it stays a
  // digit.
  advance(at_ms, out);
  if (waiting_) {
    waiting_ = false;
    if (auto f = escape_digit_key(k)) {
      out.push_back(*f);
      return;
    }
    out.push_back(KeyPress::character(kEscape));
  }
  // Also reached once a held Escape is let out, so a second Escape starts its own wait.
  if (k == KeyPress::character(kEscape)) {
    waiting_ = true;
    escape_ms_ = at_ms;
    return;
  }
  out.push_back(k);
}

void EscapeDigitRule::advance(int64_t now_ms, std::vector<KeyPress>& out) {
  if (waiting_ && now_ms - escape_ms_ >= kEscapeWaitMs) {
    waiting_ = false;
    out.push_back(KeyPress::character(kEscape));
  }
}

}  // namespace vx
