// The drivetrain chain: ratio texts read exactly, the reduction rounded once
// from the exact product, each gear solved as the full-screen program solves
// it, and the upshifts. Expected doubles come from IEEE division of exact
// integers (the exact quotient rounded once) or from the screen's solver
// given the same entries.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "calc/solver.h"
#include "drivetrain/exact_ratio.h"
#include "drivetrain/gearing.h"
#include "drivetrain/speed_units.h"

namespace vx::drivetrain {
namespace {

double value_of(const std::string& text) {
  const std::optional<ExactRatio> r = read_ratio(text);
  EXPECT_TRUE(r) << text;
  return r ? nearest_double(*r).value_or(NAN) : NAN;
}

TEST(RatioText, EachFormIsItsExactQuotientRoundedOnce) {
  struct Case {
    const char* text;
    double want;
  } cases[] = {
      {"3.73", 3.73},         {"4.10:1", 4.1},          {"41/11", 41.0 / 11.0},
      {"41:11", 41.0 / 11.0}, {"4.1/1.1", 41.0 / 11.0}, {"-3.73", -3.73},
      {"2.5e0:1", 2.5},       {"1:3", 1.0 / 3.0},       {"0.79", 0.79},
      {"37/9", 37.0 / 9.0},
  };
  for (const Case& c : cases) EXPECT_EQ(value_of(c.text), c.want) << c.text;
}

TEST(RatioText, WhatIsNoRatioIsRefused) {
  for (const char* text : {"", ":", "4:", ":1", "4/0", "4:0.0", "1:2:3", "41/11/2", "4:1/2", "abc",
                           "4.1.0", "4,10", " 4.10", "4.10 :1", "0x10"}) {
    EXPECT_FALSE(read_ratio(text)) << '"' << text << '"';
  }
}

TEST(Reduction, IsTheExactProductOfTheTextsRoundedOnce) {
  const auto reduction = [](std::vector<std::string> texts) {
    std::vector<ExactRatio> factors;
    for (const std::string& t : texts) factors.push_back(*read_ratio(t));
    return nearest_double(product(factors)).value_or(NAN);
  };
  // 3.97 x 0.79 = 3.1363 exactly; the product of the two doubles would not be.
  EXPECT_EQ(reduction({"3.97", "0.79"}), 3.1363);
  EXPECT_NE(3.97 * 0.79, 3.1363);
  // 41/11 x 2.72 = 2788/275.
  EXPECT_EQ(reduction({"41/11", "2.72"}), 2788.0 / 275.0);
  EXPECT_EQ(reduction({"3.97", "2.72", "4.10:1"}), 44.27344);
  EXPECT_EQ(reduction({}), 1.0);
  EXPECT_TRUE(std::isnan(reduction({"1e300", "1e300"}))) << "beyond the double range";
}

TEST(SpeedUnits, AMileIsExactly1609344Millionths) {
  EXPECT_EQ(kmh_of_mph(62.5), 100.584);
  EXPECT_EQ(kmh_of_mph(100), 160.9344);
  EXPECT_EQ(mph_of_kmh(25146), 15625.0);
  EXPECT_EQ(mph_of_kmh(1), 15625.0 / 25146.0);
  EXPECT_FALSE(kmh_of_mph(1.7e308));
}

// A five-speed with a 3.73 axle and 28-inch tyres.
Drivetrain five_speed() {
  return {3.73, 28, {3.97, 2.34, 1.46, 1.0, 0.79}};
}

TEST(Gearing, EachGearIsTheScreensSolveWithItsReductionAsTheOverdrive) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> ratio(0.5, 6), tire(20, 40), rpm(500, 7000), speed(5, 120);
  for (int i = 0; i < 2000; ++i) {
    const Drivetrain d{ratio(random), tire(random), {ratio(random), ratio(random)}};
    const double r = rpm(random), m = speed(random);
    for (std::size_t gear = 0; gear < 2; ++gear) {
      CalcState screen;
      screen.axle_ratio = d.axle_ratio;
      screen.tire_diameter = d.tire_diameter;
      screen.overdrive_ratio = d.reductions[gear];
      screen.engine_rpm = r;
      screen.road_speed = 0;
      EXPECT_EQ(road_speed_in_gear(d, gear, r), compute_unknown(Quantity::MPH, screen));
      screen.engine_rpm = 0;
      screen.road_speed = m;
      EXPECT_EQ(engine_speed_in_gear(d, gear, m), compute_unknown(Quantity::RPM, screen));
    }
  }
}

TEST(Gearing, EachUpshiftLandsInTheNextGearAtTheSameRoadSpeed) {
  const Drivetrain d = five_speed();
  const double at[] = {6000};
  const std::vector<Upshift> shifts = upshifts(d, at);
  ASSERT_EQ(shifts.size(), 4u);
  for (std::size_t n = 0; n < shifts.size(); ++n) {
    const Upshift& s = shifts[n];
    EXPECT_EQ(s.from, n);
    EXPECT_EQ(s.rpm_before, 6000);
    // The road speed is proportional to rpm / reduction: in the next gear the
    // engine turns reductions[n + 1] / reductions[n] as fast.
    const double ratio = d.reductions[n + 1] / d.reductions[n];
    EXPECT_NEAR(s.rpm_after, 6000 * ratio, 1e-9) << "upshift " << n + 1;
    EXPECT_EQ(s.drop, s.rpm_before - s.rpm_after);
    // 6000 rpm in first with 3.97 x 3.73 on 28-inch tyres: 6000 x 28 x
    // 0.2618 / (88 x 3.97 x 3.73), about 33.8 mph; higher gears, faster.
    EXPECT_NEAR(s.road_speed, 6000 * 28 * 0.2618 / (88 * 3.73 * d.reductions[n]), 0.01);
  }
  EXPECT_NEAR(shifts[0].rpm_after, 3536.5, 0.1);
}

TEST(Gearing, AShiftSpeedForEachUpshiftIsTakenInOrder) {
  const Drivetrain d = five_speed();
  const double at[] = {5000, 5500, 6000, 6500};
  const std::vector<Upshift> shifts = upshifts(d, at);
  ASSERT_EQ(shifts.size(), 4u);
  for (std::size_t n = 0; n < 4; ++n) {
    EXPECT_EQ(shifts[n].rpm_before, at[n]);
    EXPECT_EQ(shifts[n].road_speed, road_speed_in_gear(d, n, at[n]));
  }
}

TEST(Gearing, NoUpshiftsWithoutTwoGearsOrWithTheWrongCountOfShiftSpeeds) {
  const double one[] = {6000}, two[] = {5000, 6000};
  EXPECT_TRUE(upshifts(Drivetrain{3.73, 28, {1.0}}, one).empty());
  EXPECT_TRUE(upshifts(five_speed(), two).empty());
  EXPECT_TRUE(upshifts(five_speed(), std::span<const double>()).empty());
}

}  // namespace
}  // namespace vx::drivetrain
