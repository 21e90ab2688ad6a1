// The speedometer's figures from one exact ratio.
#include "drivetrain/speedometer.h"

namespace vx::drivetrain {

ExactRatio SpeedometerChange::true_per_shown() const {
  return quotient(old_axle * new_tire, new_axle * old_tire);
}

std::optional<double> true_speed(const ExactRatio& true_per_shown, const Decimal& shown) {
  return nearest_double(scaled(shown, true_per_shown));
}

std::optional<double> shown_speed(const ExactRatio& true_per_shown, const Decimal& actual) {
  return nearest_double(scaled(actual, ExactRatio{true_per_shown.den, true_per_shown.num}));
}

std::optional<double> speedometer_error_percent(const ExactRatio& true_per_shown) {
  // shown / true - 1 = den / num - 1 = (den - num) / num.
  const ExactRatio& r = true_per_shown;
  return nearest_quotient((r.den - r.num) * Decimal(100), r.num);
}

std::optional<double> true_speed(const SpeedometerChange& c, const Decimal& shown) {
  return true_speed(c.true_per_shown(), shown);
}

std::optional<double> shown_speed(const SpeedometerChange& c, const Decimal& actual) {
  return shown_speed(c.true_per_shown(), actual);
}

std::optional<double> speedometer_error_percent(const SpeedometerChange& c) {
  return speedometer_error_percent(c.true_per_shown());
}

}  // namespace vx::drivetrain
