// The key rules every backend shares, so a terminal, the Windows console and
// the web page read keys alike: the PC codes of the function keys with Shift,
// Ctrl or Alt held, and Escape followed by a digit within a second as F1-F10
// (for keyboards and terminals that keep the function keys for themselves).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "console/key.h"

namespace vx {

// Modifiers held with a key, as bits. The values are those of xterm's
// modifier parameter minus one, which the terminal decoder reads directly.
namespace key_mod {
inline constexpr uint8_t kShift = 1;
inline constexpr uint8_t kAlt = 2;
inline constexpr uint8_t kCtrl = 4;
}  // namespace key_mod

// Function key n (1-12) with mods held. A PC has one code for each key and
// one modifier: with several held, Alt wins over Ctrl and Ctrl over Shift.
constexpr KeyPress function_key(int n, uint8_t mods) {
  const bool low = n <= 10;  // F1-F10 and F11/F12 have codes apart
  const int first = (mods & key_mod::kAlt)     ? (low ? scan::kAltF1 : scan::kAltF11)
                    : (mods & key_mod::kCtrl)  ? (low ? scan::kCtrlF1 : scan::kCtrlF11)
                    : (mods & key_mod::kShift) ? (low ? scan::kShiftF1 : scan::kShiftF11)
                                               : (low ? scan::kF1 : scan::kF11);
  return KeyPress::extended(static_cast<uint8_t>(first + (low ? n - 1 : n - 11)));
}

// How long an Escape waits for its digit. A terminal's key sequences start
// with Escape too, and their bytes may be this far apart.
inline constexpr int64_t kEscapeWaitMs = 1000;

// The function key that Escape and then this character stand for: '1'-'9'
// give F1-F9 and '0' F10; any other key gives nothing.
constexpr std::optional<KeyPress> escape_digit_key(KeyPress k) {
  if (k.is_extended() || k.ch < '0' || k.ch > '9') return std::nullopt;
  return function_key(k.ch == '0' ? 10 : k.ch - '0', 0);
}

// The Escape rule on a stream of keys: an Escape is held until the next key
// or until its wait is over. A digit within the wait turns it into a
// function key; anything else lets it out as the Escape key, before that key.
// The caller passes the time, so the rule needs no clock of its own.
class EscapeDigitRule {
 public:
  // Key k arrived at at_ms; appends the keys it completes.
  void take(KeyPress k, int64_t at_ms, std::vector<KeyPress>& out);
  // The clock has reached now_ms: an Escape whose wait is over comes out.
  void advance(int64_t now_ms, std::vector<KeyPress>& out);
  // When advance next has something to give, or -1.
  int64_t deadline() const { return waiting_ ? escape_ms_ + kEscapeWaitMs : -1; }

 private:
  bool waiting_ = false;
  int64_t escape_ms_ = 0;
};

}  // namespace vx
