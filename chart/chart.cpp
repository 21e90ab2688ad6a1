// The chart's numbers: each gear's end at the redline and the upshifts from
// the drivetrain chain, and the round ticks worked out in exact decimals, so
// that a tick's label is its value and its place that value rounded once.
#include "chart/chart.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "drivetrain/speed_units.h"

namespace vx::chart {
namespace {

bool positive(double v) {
  return std::isfinite(v) && v > 0;
}

// The ranges that keep every tick's label short: engine speeds from 1 rpm
// and road speeds from 0.01 mph, both up to a million.
constexpr double kLeast = 1, kLeastSpeed = 0.01, kMost = 1e6;

// Each gear's reduction, gear x transfer case x overdrive, as the command
// line's gear tables take it: nothing where one is beyond the double range
// or too small to tell from 0.
std::optional<std::vector<double>> reductions_of(const Setup& s, std::span<const Ratio> gears) {
  std::vector<drivetrain::ExactRatio> exact;
  for (const Ratio& g : gears) exact.push_back(g.exact);
  return drivetrain::gear_reductions(exact, s.tcase.exact, s.overdrive.exact);
}

double redline_of(const Setup& s) {
  if (s.redline > 0) return s.redline;
  if (!s.shift_rpm.empty()) return *std::max_element(s.shift_rpm.begin(), s.shift_rpm.end());
  return kDefaultRedline;
}

drivetrain::Drivetrain drivetrain_of(const Setup& s) {
  return {s.axle_ratio, s.tire_diameter, *reductions_of(s, s.gears)};
}

// The ticks 0, step, 2 step, ... up to `top`.
Axis ticks_to(const Decimal& top, const Decimal& step) {
  Axis axis{step, {}};
  for (std::uint64_t n = 0;; ++n) {
    const Decimal v = step * Decimal(n);
    if (v > top) break;
    axis.ticks.push_back({v, nearest_double(v).value_or(0), decimal_text(v)});
  }
  return axis;
}

}  // namespace

std::string double_text(double value) {
  return decimal_text(sixteen_digits(value));
}

Decimal round_step(const Decimal& top, int most) {
  static constexpr const char* kMantissas[] = {"1", "2", "5"};
  const Decimal steps(static_cast<std::uint64_t>(most));
  // Below 10^(first - 1) the steps could never reach the top.
  for (long long power = top.first_power() - 2;; ++power) {
    for (const char* m : kMantissas) {
      const Decimal step(false, m, power);
      if (step * steps >= top) return step;
    }
  }
}

std::string setup_problem(const Setup& s) {
  if (!positive(s.axle_ratio)) return "the axle ratio must be a positive number";
  if (!positive(s.tire_diameter)) return "the tyre diameter must be a positive number";
  if (s.gears.empty()) return "a chart needs at least one gear";
  if (s.gears.size() > kMostGears) {
    return "a chart has room for at most " + std::to_string(kMostGears) + " gears";
  }
  for (std::size_t g = 0; g < s.gears.size(); ++g) {
    const std::optional<std::vector<double>> r = reductions_of(s, {&s.gears[g], 1});
    if (!r || !positive(r->front())) {
      return "gear " + std::to_string(g + 1) +
             ": its ratio with the transfer case and overdrive must be a positive number";
    }
  }
  for (double r : s.shift_rpm) {
    if (!positive(r)) return "a shift speed must be a positive number";
  }
  const double redline = redline_of(s);
  if (!(redline >= kLeast && redline <= kMost)) return "the redline must be from 1 to 1000000 rpm";
  for (double r : s.shift_rpm) {
    if (r > redline) return "a shift speed is above the redline";
  }
  if (s.shift_rpm.size() > 1 && s.shift_rpm.size() + 1 != s.gears.size()) {
    return "give one shift speed, or one for each of the " + std::to_string(s.gears.size() - 1) +
           " upshifts";
  }
  if (s.band) {
    if (!(std::isfinite(s.band->low) && s.band->low >= 0 && s.band->low < s.band->high)) {
      return "the band's low end must be at least 0 and below its high end";
    }
    if (s.band->high > redline) return "the band ends above the redline";
  }
  // Ticks whose labels fit beside the axes.
  const drivetrain::Drivetrain d = drivetrain_of(s);
  double fastest = 0;
  for (std::size_t g = 0; g < s.gears.size(); ++g) {
    const double v = drivetrain::road_speed_in_gear(d, g, redline);
    if (!(v <= kMost)) {
      return "gear " + std::to_string(g + 1) + ": over 1000000 mph at the redline";
    }
    fastest = std::max(fastest, v);
  }
  if (!(fastest >= kLeastSpeed)) return "the fastest gear makes less than 0.01 mph at the redline";
  return "";
}

Chart make_chart(const Setup& setup) {
  Chart c;
  c.setup = setup;
  c.redline = redline_of(setup);
  const drivetrain::Drivetrain d = drivetrain_of(setup);
  double fastest = 0;
  for (std::size_t g = 0; g < setup.gears.size(); ++g) {
    GearLine line{g, d.reductions[g], setup.gears[g].text,
                  drivetrain::road_speed_in_gear(d, g, c.redline)};
    fastest = std::max(fastest, line.top_speed);
    c.gears.push_back(line);
  }
  c.shifts = drivetrain::upshifts(d, setup.shift_rpm);

  // Road speed: from 0 to the first tick at or past the fastest gear's end.
  const Decimal fastest_exact = Decimal::of_double(fastest);
  const Decimal mph_step = round_step(fastest_exact, kMostSteps);
  Decimal speed_top;
  for (std::uint64_t n = 1;; ++n) {
    speed_top = mph_step * Decimal(n);
    if (speed_top >= fastest_exact) break;
  }
  c.mph = ticks_to(speed_top, mph_step);
  c.speed_max = c.mph.ticks.back().at;

  // km/h over the same span; each tick stands where its speed in mph is.
  const Decimal kmh_top = Decimal::of_double(*drivetrain::kmh_of_mph(c.speed_max));
  c.kmh = ticks_to(kmh_top, round_step(kmh_top, kMostSteps));
  for (Tick& t : c.kmh.ticks) t.at = drivetrain::mph_of_kmh(t.at).value_or(0);

  const Decimal redline_exact = Decimal::of_double(c.redline);
  c.rpm = ticks_to(redline_exact, round_step(redline_exact, kMostSteps));
  return c;
}

}  // namespace vx::chart
