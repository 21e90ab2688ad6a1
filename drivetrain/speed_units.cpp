// The two speed conversions, exact until the one rounding.
#include "drivetrain/speed_units.h"

namespace vx::drivetrain {

std::optional<double> kmh_of_mph(double mph) {
  return nearest_double(Decimal::of_double(mph) * kKilometresPerMile);
}

std::optional<double> mph_of_kmh(double kmh) {
  return nearest_quotient(Decimal::of_double(kmh), kKilometresPerMile);
}

}  // namespace vx::drivetrain
