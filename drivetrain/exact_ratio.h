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

}  // namespace vx::drivetrain
