// Checks on the number text forms shared by the parse_number and the number
// forms fuzz targets.
#pragma once

#include <cmath>
#include <string>
#include <string_view>

#include "console/numbers/number_format.h"
#include "console/numbers/number_parse.h"
#include "fuzz/fuzz_support.h"

namespace vx::fuzz {

// About the smallest magnitude whose 15-digit text, 1.79769313486232D+308,
// reads back as the largest double, which parse_number refuses as an
// overflow; a little lower, for the rounding to 16 digits first.
inline constexpr double kTextOverflows = 1.797693134862314e308;

// parse_number of a text that must be a number; false on Overflow. Anything
// else thrown is a failure and escapes to libFuzzer.
inline bool reads_back(std::string_view text, double& out) {
  try {
    out = parse_number(text);
    return true;
  } catch (const Overflow&) {
    return false;
  }
}

// number_text(v) holds 15 significant digits, so it reads back to the double
// w nearest those digits, which need not be v. What must hold: w lies within
// the rounding of v, w has the very same text (15 digits survive a trip
// through a double), and from w on the trip is exact.
inline void check_text_round_trip(double v) {
  if (!std::isfinite(v)) return;
  const std::string text = number_text(v);
  double w = 0;
  if (!reads_back(text, w)) {
    VX_FUZZ_CHECK(std::fabs(v) >= kTextOverflows, "'%s' of %a overflows", text.c_str(), v);
    return;
  }
  VX_FUZZ_CHECK(!std::signbit(w) || w != 0, "'%s' reads back as -0", text.c_str());
  const long double diff = std::fabs(static_cast<long double>(w) - v);
  const long double allowed = 6e-15L * std::fmax(std::fabs(v), std::fabs(w)) + 5e-324L;
  VX_FUZZ_CHECK(diff <= allowed, "%a -> '%s' -> %a: off by %Lg", v, text.c_str(), w, diff);
  const std::string again = number_text(w);
  VX_FUZZ_CHECK(again == text, "%a -> '%s' -> %a -> '%s'", v, text.c_str(), w, again.c_str());
  double w2 = 0;
  VX_FUZZ_CHECK(reads_back(again, w2) && w2 == w, "'%s' reads as %a, then as %a", text.c_str(), w,
                w2);
}

}  // namespace vx::fuzz
