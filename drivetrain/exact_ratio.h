// A ratio as people write it, held exactly: a plain number (3.73), the
// number to one (4.10:1), or two tooth counts (41/11 or 41:11, ring over
// pinion). Ratios multiply exactly and round to a double once, so a chain
// of gear, transfer case and overdrive gives the bits that the product typed
// as one number would.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "console/numbers/decimal.h"

namespace vx::drivetrain {

// num / den, both exact; den is never zero.
struct ExactRatio {
  Decimal num{1};
  Decimal den{1};

  // The same texts, not merely the same value (41/11 is not 82/22).
  friend bool operator==(const ExactRatio& a, const ExactRatio& b) = default;
};

// "3.73", "4.10:1", "41/11", "41:11": a plain decimal number (Decimal::read),
// or two of them around one ":" or "/". Nothing for any other text, for a
// zero divisor, or for three parts (FROM:TO:STEP is a range, not a ratio).
std::optional<ExactRatio> read_ratio(std::string_view text);

// The exact product of the ratios (1 for none).
ExactRatio product(std::span<const ExactRatio> factors);

// The double nearest to the ratio's exact value, rounded once; nothing when
// it is beyond the double range (as nearest_quotient).
std::optional<double> nearest_double(const ExactRatio& ratio);

// value x ratio, exact.
ExactRatio scaled(const Decimal& value, const ExactRatio& ratio);

// The double nearest to value x ratio, rounded once (a value in one unit
// converted to another: km/h to miles per hour, millimetres to inches).
std::optional<double> nearest_double(const Decimal& value, const ExactRatio& ratio);

// a / b and a x b, exact; b's value is not zero.
ExactRatio quotient(const ExactRatio& a, const ExactRatio& b);
ExactRatio operator*(const ExactRatio& a, const ExactRatio& b);

}  // namespace vx::drivetrain
