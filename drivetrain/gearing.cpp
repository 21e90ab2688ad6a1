// Each gear is the full-screen solver's drivetrain with the gear's whole
// reduction in place of the overdrive ratio.
#include "drivetrain/gearing.h"

#include "calc/solver.h"

namespace vx::drivetrain {
namespace {

QuantityValues values_in_gear(const Drivetrain& d, std::size_t gear) {
  QuantityValues v;
  v[Quantity::AXLE] = d.axle_ratio;
  v[Quantity::TIRE] = d.tire_diameter;
  v[Quantity::OVERDRIVE] = d.reductions.at(gear);
  return v;
}

}  // namespace

std::optional<std::vector<double>> gear_reductions(std::span<const ExactRatio> gears,
                                                   const ExactRatio& tcase,
                                                   const ExactRatio& overdrive) {
  std::vector<double> reductions;
  for (const ExactRatio& g : gears) {
    const std::optional<double> r = nearest_double(g * tcase * overdrive);
    if (!r || *r == 0) return std::nullopt;
    reductions.push_back(*r);
  }
  return reductions;
}

double road_speed_in_gear(const Drivetrain& d, std::size_t gear, double engine_rpm) {
  QuantityValues v = values_in_gear(d, gear);
  v[Quantity::RPM] = engine_rpm;
  return compute_unknown(Quantity::MPH, v);
}

double engine_speed_in_gear(const Drivetrain& d, std::size_t gear, double road_speed) {
  QuantityValues v = values_in_gear(d, gear);
  v[Quantity::MPH] = road_speed;
  return compute_unknown(Quantity::RPM, v);
}

std::vector<Upshift> upshifts(const Drivetrain& d, std::span<const double> shift_rpm) {
  const std::size_t gears = d.reductions.size();
  std::vector<Upshift> shifts;
  if (gears < 2 || (shift_rpm.size() != 1 && shift_rpm.size() != gears - 1)) return shifts;
  for (std::size_t from = 0; from + 1 < gears; ++from) {
    Upshift s;
    s.from = from;
    s.rpm_before = shift_rpm[shift_rpm.size() == 1 ? 0 : from];
    s.road_speed = road_speed_in_gear(d, from, s.rpm_before);
    s.rpm_after = engine_speed_in_gear(d, from + 1, s.road_speed);
    s.drop = s.rpm_before - s.rpm_after;
    shifts.push_back(s);
  }
  return shifts;
}

}  // namespace vx::drivetrain
