// Shortest round-trip text by std::to_chars, rounded text by the screen's
// own picture formatting.
#include "cli/number_texts.h"

#include <charconv>
#include <cmath>

#include "console/numbers/decimal.h"
#include "console/numbers/number_format.h"

namespace vx::cli {

std::string shortest_text(double value) {
  char buf[32];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

std::string reading_text(double value, int decimals) {
  if (!std::isfinite(value)) return shortest_text(value);
  if (std::fabs(value) < 1e14) {
    std::string picture(16, '#');
    if (decimals > 0) picture += "." + std::string(static_cast<std::size_t>(decimals), '#');
    std::string text = format_picture(value, picture);
    return text.substr(text.find_first_not_of(' '));
  }
  // All 16 digits, zeros too: every text of this form is as wide as any
  // other of its exponent's length, and wider than any of the form above,
  // so the text of a column's largest magnitude is its widest.
  const Decimal sixteen = sixteen_digits(value);
  const long long first = sixteen.first_power();
  std::string text = sixteen.is_negative() ? "-" : "";
  text += sixteen.digit_at(first);
  text += '.';
  for (long long power = first - 1; power > first - 16; --power) text += sixteen.digit_at(power);
  return text + "e+" + std::to_string(first);
}

}  // namespace vx::cli
