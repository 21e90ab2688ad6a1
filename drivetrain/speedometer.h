// What a speedometer calibrated for one tyre and axle shows after a change
// of either. It counts turns of the driveshaft (or of the gearbox's output),
// which after the change turns new_axle / old_axle times as fast for each
// turn of the wheels, and the wheels old_tire / new_tire times as fast for
// each mile. Every figure is one exact quotient of the texts, rounded once.
#pragma once

#include <optional>

#include "drivetrain/exact_ratio.h"

namespace vx::drivetrain {

struct SpeedometerChange {
  ExactRatio old_tire;  // diameters, in one unit
  ExactRatio new_tire;
  ExactRatio old_axle;  // 1 and 1 when the axle stays
  ExactRatio new_axle;

  // The true speed for each unit the speedometer shows:
  // old_axle x new_tire / (new_axle x old_tire).
  ExactRatio true_per_shown() const;
};

// The true speed when the speedometer shows `shown` (in its unit, mph or km/h).
std::optional<double> true_speed(const SpeedometerChange& c, const Decimal& shown);

// What the speedometer shows at the true speed `actual`.
std::optional<double> shown_speed(const SpeedometerChange& c, const Decimal& actual);

// How far off it reads, in per cent of the true speed: (shown - true) / true
// x 100, below 0 when it reads low.
std::optional<double> speedometer_error_percent(const SpeedometerChange& c);

// The same from the change's true_per_shown(), for a table of speeds that
// works it out once rather than for every row.
std::optional<double> true_speed(const ExactRatio& true_per_shown, const Decimal& shown);
std::optional<double> shown_speed(const ExactRatio& true_per_shown, const Decimal& actual);
std::optional<double> speedometer_error_percent(const ExactRatio& true_per_shown);

}  // namespace vx::drivetrain
