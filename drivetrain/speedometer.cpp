// The speedometer's figures from one exact ratio.
#include "drivetrain/speedometer.h"

namespace vx::drivetrain {

ExactRatio SpeedometerChange::true_per_shown() const {
  return quotient(old_axle * new_tire, new_axle * old_tire);
}

std::optional<double> true_speed(const SpeedometerChange& c, const Decimal& shown) {
  return nearest_double(scaled(shown, c.true_per_shown()));
}

std::optional<double> shown_speed(const SpeedometerChange& c, const Decimal& actual) {
  const ExactRatio r = c.true_per_shown();
  return nearest_double(scaled(actual, ExactRatio{r.den, r.num}));
}

std::optional<double> speedometer_error_percent(const SpeedometerChange& c) {
  // shown / true - 1 = den / num - 1 = (den - num) / num.
  const ExactRatio r = c.true_per_shown();
  return nearest_quotient((r.den - r.num) * Decimal(100), r.num);
}

}  // namespace vx::drivetrain
