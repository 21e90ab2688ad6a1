// The drivetrain chain: ratio texts read exactly, the reduction rounded once
// from the exact product, each gear solved as the full-screen program solves
// it, and the upshifts. Expected doubles come from IEEE division of exact
// integers (the exact quotient rounded once) or from the screen's solver
// given the same entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "calc/solver.h"
#include "drivetrain/crawl.h"
#include "drivetrain/exact_ratio.h"
#include "drivetrain/gearing.h"
#include "drivetrain/regear.h"
#include "drivetrain/speed_units.h"
#include "drivetrain/speedometer.h"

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

TEST(Reduction, EachGearsIsItsOwnExactProductWithTheTransferCaseAndOverdrive) {
  const std::vector<ExactRatio> gears{*read_ratio("3.97"), *read_ratio("2.34")};
  EXPECT_EQ(gear_reductions(gears, *read_ratio("2.72"), *read_ratio("1")),
            (std::vector<double>{10.7984, 6.3648}));
  const std::vector<ExactRatio> huge{*read_ratio("1e300")};
  EXPECT_FALSE(gear_reductions(huge, *read_ratio("1e300"), ExactRatio{}));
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

TEST(Regear, TheSoldRatiosNearestAreTwoBelowAndTwoAboveFewerAtTheEnds) {
  const auto texts = [](double ratio) {
    std::string joined;
    for (const CommonRatio& r : nearest_common_ratios(ratio)) joined += std::string(r.text) + " ";
    return joined;
  };
  EXPECT_EQ(texts(4.2112903225806), "4.10 4.11 4.30 4.33 ");
  EXPECT_EQ(texts(4.10), "3.90 3.91 4.10 4.11 ");  // equal counts as at or above
  EXPECT_EQ(texts(2.5), "2.73 3.07 ");
  EXPECT_EQ(texts(2.8), "2.73 3.07 3.08 ");
  EXPECT_EQ(texts(9), "6.50 7.17 ");
  const auto all = common_axle_ratios();
  EXPECT_TRUE(
      std::is_sorted(all.begin(), all.end(),
                     [](const CommonRatio& a, const CommonRatio& b) { return a.value < b.value; }));
  EXPECT_EQ(all.front().value, 2.73);
  EXPECT_EQ(all.back().value, 7.17);
}

TEST(Regear, TheChangeInPerCentIsOneExactQuotient) {
  EXPECT_EQ(percent_change(2000, 2500), 25.0);
  EXPECT_EQ(percent_change(3, 2), -100.0 / 3.0);
  EXPECT_FALSE(percent_change(0, 1));
}

TEST(Speedometer, ShownAndTrueAreInverseAndTheErrorHasTheSignOfReadingHigh) {
  SpeedometerChange c{*read_ratio("30"), *read_ratio("33"), *read_ratio("3.73"),
                      *read_ratio("4.10")};
  // true = shown x 3.73 x 33 / (4.10 x 30) = shown x 12309 / 12300.
  EXPECT_EQ(true_speed(c, Decimal(100)), 1230900.0 / 12300.0);
  EXPECT_EQ(shown_speed(c, Decimal(100)), 1230000.0 / 12309.0);
  EXPECT_EQ(speedometer_error_percent(c), -900.0 / 12309.0);
}

TEST(Crawl, FirstGearAndTheLargestTransferCaseRatioWhereverItStands) {
  const std::vector<ExactRatio> gears{*read_ratio("3.97"), *read_ratio("2.34")};
  for (const auto& [texts, want] : std::vector<std::pair<std::vector<const char*>, std::size_t>>{
           {{"1", "2.72"}, 1}, {{"2.72", "1"}, 0}, {{"1", "4/1", "2.72"}, 1}, {{"1"}, 0}}) {
    std::vector<ExactRatio> tcase;
    for (const char* t : texts) tcase.push_back(*read_ratio(t));
    const CrawlGearing g = crawl_gearing(gears, tcase);
    EXPECT_EQ(g.gear, 0u);
    EXPECT_EQ(g.tcase, want) << texts.size();
  }
  EXPECT_EQ(nearest_double(crawl_ratio(*read_ratio("4.0"), *read_ratio("2.72"), *read_ratio("4.10"),
                                       ExactRatio{})),
            44.608);
}

}  // namespace
}  // namespace vx::drivetrain
