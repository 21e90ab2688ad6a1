// A drivetrain's gears through the calculator's one solver: the road speed
// in each gear at an engine speed, the engine speed in each gear at a road
// speed, and what happens at each upshift. The command line's gear tables
// and the chart both take their numbers from here, so they agree to the bit
// with each other and with the full-screen program given the same
// reduction as its overdrive ratio.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "drivetrain/exact_ratio.h"

namespace vx::drivetrain {

struct Drivetrain {
  double axle_ratio = 0;     // the x of x to 1
  double tire_diameter = 0;  // inches
  // Per gear, first to top: the reduction between engine and axle, gear x
  // transfer case x overdrive (the exact product rounded once).
  std::vector<double> reductions;
};

// Each gear's reduction, gear x tcase x overdrive, the exact product of the
// texts rounded once; nothing when one is beyond the double range or too
// small to tell from 0.
std::optional<std::vector<double>> gear_reductions(std::span<const ExactRatio> gears,
                                                   const ExactRatio& tcase,
                                                   const ExactRatio& overdrive);

// The road speed in miles per hour in gear `gear` (0 is first) at
// `engine_rpm`; may be infinite for entries far outside any drivetrain.
double road_speed_in_gear(const Drivetrain& d, std::size_t gear, double engine_rpm);

// The engine speed in gear `gear` at `road_speed` miles per hour.
double engine_speed_in_gear(const Drivetrain& d, std::size_t gear, double road_speed);

// An upshift from gear `from` (0 is first) to the next, made at `rpm_before`.
struct Upshift {
  std::size_t from = 0;
  double road_speed = 0;  // mph, at rpm_before in gear `from`
  double rpm_before = 0;
  double rpm_after = 0;  // in the next gear at that road speed
  double drop = 0;       // rpm_before - rpm_after
};

// Every upshift of the drivetrain, first to top. `shift_rpm` holds one
// engine speed for all of them, or one for each (the drivetrain's gears less
// one); any other count gives none.
std::vector<Upshift> upshifts(const Drivetrain& d, std::span<const double> shift_rpm);

}  // namespace vx::drivetrain
