// Shortest round-trip text by std::to_chars, rounded text by the screen's
// own picture formatting.
#include "cli/number_texts.h"

#include <charconv>
#include <cmath>

#include "console/numbers/number_format.h"

namespace vx::cli {

std::string shortest_text(double value) {
  char buf[32];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

std::string reading_text(double value, int decimals) {
  if (!(std::fabs(value) < 1e14)) return shortest_text(value);
  std::string picture(16, '#');
  if (decimals > 0) picture += "." + std::string(static_cast<std::size_t>(decimals), '#');
  std::string text = format_picture(value, picture);
  return text.substr(text.find_first_not_of(' '));
}

}  // namespace vx::cli
