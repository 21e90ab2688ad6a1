// The crawl ratio, the whole reduction between engine and wheels in the
// lowest gearing (first gear, the transfer case's low range, the axle and
// any overdrive unit), and how slowly the vehicle then rolls at an engine
// speed such as idle.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "drivetrain/exact_ratio.h"

namespace vx::drivetrain {

// Which of the given gears and transfer-case ratios crawl: the first gear
// and the largest ratio (the low range).
struct CrawlGearing {
  std::size_t gear = 0;
  std::size_t tcase = 0;
};
CrawlGearing crawl_gearing(std::span<const ExactRatio> gears, std::span<const ExactRatio> tcase);

// gear x tcase x axle x overdrive, exact.
ExactRatio crawl_ratio(const ExactRatio& gear, const ExactRatio& tcase, const ExactRatio& axle,
                       const ExactRatio& overdrive);

struct CrawlSpeed {
  double mph = 0;
  std::optional<double> kmh;  // nothing beyond the double range
};

// The road speed at `engine_rpm` with `reduction` (gear x tcase x
// overdrive, rounded once) through the solver, and in km/h.
CrawlSpeed crawl_speed(double axle_ratio, double tire_diameter, double reduction,
                       double engine_rpm);

}  // namespace vx::drivetrain
