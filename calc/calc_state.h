// The calculator's state: the five entered quantities, the last result solved
// for each, and the two constants of the drivetrain relation
//   engine_rpm * tire_diameter * PI_OVER_12
//     = FT_PER_MIN_PER_MPH * road_speed * axle_ratio * overdrive_ratio.
#pragma once

#include <array>
#include <cstddef>

namespace vx {

// The quantities in input order, which is also the order the unknown is sought in.
enum class Quantity { AXLE, RPM, MPH, TIRE, OVERDRIVE };
inline constexpr std::array<Quantity, 5> kQuantities = {
    Quantity::AXLE, Quantity::RPM, Quantity::MPH, Quantity::TIRE, Quantity::OVERDRIVE};

// Feet per minute of one mile per hour.
inline constexpr double FT_PER_MIN_PER_MPH = 88.0;
// The single-precision number nearest 0.2618, widened: the circumference in
// feet of a one-inch wheel as the relation has always used it. Neither 0.2618
// as a double nor pi/12.
inline constexpr double PI_OVER_12 = static_cast<double>(0.2618f);
static_assert(PI_OVER_12 == 0.26179999113082886);

// One value per quantity, indexed by Quantity: the five values a solve
// starts from, wherever they come from (the screen's fields, the command line).
struct QuantityValues {
  std::array<double, 5> values{};

  double& operator[](Quantity q) { return values[static_cast<std::size_t>(q)]; }
  double operator[](Quantity q) const { return values[static_cast<std::size_t>(q)]; }
};

// One instance for the whole run. Exactly zero marks the unknown.
struct CalcState {
  double axle_ratio = 0.0;          // the x of x to 1
  double engine_rpm = 0.0;          // revolutions per minute
  double road_speed = 0.0;          // miles per hour
  double tire_diameter = 0.0;       // inches
  double overdrive_ratio = 1.0;     // the x of x to 1
  std::array<double, 5> results{};  // the last value solved, by Quantity

  double& entered(Quantity q);
  double entered(Quantity q) const;
  QuantityValues entered_values() const;
  double& result(Quantity q) { return results[static_cast<int>(q)]; }
  double result(Quantity q) const { return results[static_cast<int>(q)]; }
};

}  // namespace vx
