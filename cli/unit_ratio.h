// A conversion between units as the options take them and as the solver and
// the tables use them (km/h to miles per hour, millimetres to inches), exact:
// times `num`, divided by `den`, and rounded to a double once.
#pragma once

#include <optional>

#include "console/numbers/decimal.h"

namespace vx::cli {

struct Ratio {
  Decimal num{1};
  Decimal den{1};  // not zero

  friend bool operator==(const Ratio& a, const Ratio& b) = default;
};

// The double nearest to value x ratio, rounded once from the exact
// quotient: nothing when it is the largest double or beyond, 0 or a
// subnormal when it is that small.
inline std::optional<double> nearest_double(const Decimal& value, const Ratio& ratio) {
  static const Decimal kOne(1);
  return nearest_quotient(ratio.num == kOne ? value : value * ratio.num, ratio.den);
}

// Kilometres in a mile: 1.609344, exactly.
inline const Decimal kKilometresPerMile(false, "1609344", -6);
// Millimetres in an inch: 25.4, exactly.
inline const Decimal kMillimetresPerInch(false, "254", -1);

}  // namespace vx::cli
