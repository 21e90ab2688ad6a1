// The drivetrains the chart's tests and benchmark draw: a five-speed car
// with its shift points and band, a four-wheel drive in low range with a
// gear given as tooth counts, and a ten-speed (the benchmark's).
#pragma once

#include <map>
#include <string>

#include "chart/chart.h"

namespace vx::chart::samples {

inline Ratio ratio(const std::string& text) {
  return {*drivetrain::read_ratio(text), text};
}

inline chart::Setup five_speed() {
  chart::Setup s;
  s.axle_ratio = 3.73;
  s.tire_diameter = 28;
  for (const char* g : {"3.97", "2.34", "1.46", "1", "0.79"}) s.gears.push_back(ratio(g));
  s.shift_rpm = {6000};
  s.band = Band{2000, 3000};
  return s;
}

inline chart::Setup crawler() {
  chart::Setup s;
  s.axle_ratio = 4.56;
  s.tire_diameter = 35;
  for (const char* g : {"4.03", "2.39", "1.52", "1", "0.78"}) s.gears.push_back(ratio(g));
  s.gears[0] = ratio("121/30");
  s.tcase = ratio("2.72");
  s.redline = 4500;
  s.shift_rpm = {3000, 3200, 3400, 3600};
  return s;
}

inline chart::Setup ten_speed() {
  chart::Setup s;
  s.axle_ratio = 3.31;
  s.tire_diameter = 31.5;
  for (const char* g :
       {"4.70", "2.99", "2.15", "1.80", "1.52", "1.28", "1", "0.85", "0.69", "0.64"}) {
    s.gears.push_back(ratio(g));
  }
  s.shift_rpm = {5800};
  s.redline = 6500;
  s.band = Band{1800, 2800};
  return s;
}

inline const std::map<std::string, chart::Setup (*)()>& by_name() {
  static const std::map<std::string, chart::Setup (*)()> all = {
      {"five-speed", five_speed}, {"crawler", crawler}, {"ten-speed", ten_speed}};
  return all;
}

}  // namespace vx::chart::samples
