// The crawl ratio as one exact product, its speed through the solver.
#include "drivetrain/crawl.h"

#include "drivetrain/gearing.h"
#include "drivetrain/speed_units.h"

namespace vx::drivetrain {

CrawlGearing crawl_gearing(std::span<const ExactRatio> gears, std::span<const ExactRatio> tcase) {
  (void)gears;  // first gear: the first given
  CrawlGearing g;
  for (std::size_t i = 1; i < tcase.size(); ++i) {
    const ExactRatio& a = tcase[i];
    const ExactRatio& b = tcase[g.tcase];
    // a > b, exactly: a.num x b.den against b.num x a.den, the other way
    // round when one of the divisors is negative.
    const bool same_sign = a.den.is_negative() == b.den.is_negative();
    const Decimal left = a.num * b.den, right = b.num * a.den;
    if (same_sign ? left > right : left < right) g.tcase = i;
  }
  return g;
}

ExactRatio crawl_ratio(const ExactRatio& gear, const ExactRatio& tcase, const ExactRatio& axle,
                       const ExactRatio& overdrive) {
  return gear * tcase * axle * overdrive;
}

CrawlSpeed crawl_speed(double axle_ratio, double tire_diameter, double reduction,
                       double engine_rpm) {
  const Drivetrain d{axle_ratio, tire_diameter, {reduction}};
  CrawlSpeed s;
  s.mph = road_speed_in_gear(d, 0, engine_rpm);
  s.kmh = kmh_of_mph(s.mph);
  return s;
}

}  // namespace vx::drivetrain
