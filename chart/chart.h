// The gear chart's model: engine speed against road speed in every gear of a
// drivetrain, the upshifts at a shift speed, an optional band of engine
// speeds, and axes with round ticks (road speed in mph, and in km/h on a
// second axis; engine speed up to the redline). Each gear's line runs
// straight from the origin, so its end at the redline is all there is to
// know of it. Every number comes from the drivetrain chain's functions, the
// same as the command line's gear tables; the text and SVG forms only draw
// what is here.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "console/numbers/decimal.h"
#include "drivetrain/exact_ratio.h"
#include "drivetrain/gearing.h"

namespace vx::chart {

// A ratio as the user wrote it, held exactly, with that text for the legend.
struct Ratio {
  drivetrain::ExactRatio exact;
  std::string text = "1";
};

// A band of engine speeds the engine likes to be in (rpm, low < high).
struct Band {
  double low = 0;
  double high = 0;
};

// What a chart is drawn from.
struct Setup {
  double axle_ratio = 0;     // the x of x to 1
  double tire_diameter = 0;  // inches
  std::vector<Ratio> gears;  // first to top
  Ratio tcase;
  Ratio overdrive;
  // The top of the engine-speed axis; 0 for the highest shift speed, or
  // kDefaultRedline without one.
  double redline = 0;
  // No upshifts (empty), one engine speed for all of them, or one for each.
  std::vector<double> shift_rpm;
  std::optional<Band> band;
};

inline constexpr double kDefaultRedline = 6000;
// A chart shows at most this many gears: beyond it neither form has room
// for their labels.
inline constexpr std::size_t kMostGears = 20;
// Each axis has at most this many steps between its ticks.
inline constexpr int kMostSteps = 10;

// What is wrong with a setup, in a user's words (empty when nothing is):
// every value must be positive and finite, the shift speeds at most the
// redline, the band inside it, and the speeds within the double range.
std::string setup_problem(const Setup& setup);

struct Tick {
  Decimal value;  // exact, in the axis's own unit
  double at = 0;  // where it stands, in the unit the axis is drawn in
  std::string label;
};

struct Axis {
  Decimal step;  // 1, 2 or 5 times a power of ten
  std::vector<Tick> ticks;
};

struct GearLine {
  std::size_t gear = 0;  // 0 is first
  double reduction = 0;  // gear x transfer case x overdrive, rounded once
  std::string ratio_text;
  double top_speed = 0;  // mph at the redline: the line's end
};

struct Chart {
  Setup setup;
  double redline = 0;
  double speed_max = 0;  // mph at the right end of the road-speed axes
  std::vector<GearLine> gears;
  std::vector<drivetrain::Upshift> shifts;
  Axis mph;  // from 0 to speed_max, which is its last tick
  Axis kmh;  // its ticks' positions in mph
  Axis rpm;  // from 0 up to the redline (which need not be a tick)
};

// The chart of a setup that has no problem (setup_problem is empty).
Chart make_chart(const Setup& setup);

// The round step of fewest ticks (1, 2 or 5 times a power of ten) that
// takes at most `most` steps from 0 to reach `top` (positive).
Decimal round_step(const Decimal& top, int most);

// A double's text from its 16 significant digits, with no trailing zeros:
// 3.73, 0.79, 3.727272727272727.
std::string double_text(double value);

}  // namespace vx::chart
