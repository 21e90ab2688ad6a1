// Regearing for new tyres: the axle ratio that gives on the new tyres the
// engine speed the old ratio gave on the old ones, and the ratios that
// ring-and-pinion sets are commonly made in, to pick the nearest from.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "drivetrain/exact_ratio.h"

namespace vx::drivetrain {

// axle x new / old, exact, rounded once; the tyres are diameters (inches,
// or any one unit). Nothing beyond the double range.
std::optional<double> regear_ratio(const ExactRatio& axle, const ExactRatio& old_tire,
                                   const ExactRatio& new_tire);

// A ratio commonly sold, as it is written and as the double of that text.
struct CommonRatio {
  std::string_view text;
  double value;
};

// From 2.73 to 7.17, rising.
std::span<const CommonRatio> common_axle_ratios();

// The commonly sold ratios nearest to `ratio`: `below` of them under it and
// `above` at or over it (fewer at the ends of the list), rising.
std::vector<CommonRatio> nearest_common_ratios(double ratio, std::size_t below = 2,
                                               std::size_t above = 2);

// The change from `from` to `to` in per cent of `from`, exact from the two
// doubles and rounded once; nothing for a `from` of 0 or a result beyond
// the double range.
std::optional<double> percent_change(double from, double to);

}  // namespace vx::drivetrain
