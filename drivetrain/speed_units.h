// Road speed in miles per hour, as the solver takes it, and in kilometres
// per hour, as much of the world reads it: one mile is 1.609344 km exactly,
// and each conversion is rounded to a double once.
#pragma once

#include <optional>

#include "console/numbers/decimal.h"

namespace vx::drivetrain {

// Kilometres in a mile: 1.609344, exactly.
inline const Decimal kKilometresPerMile(false, "1609344", -6);

// Nothing when the result is beyond the double range.
std::optional<double> kmh_of_mph(double mph);
std::optional<double> mph_of_kmh(double kmh);

}  // namespace vx::drivetrain
