// The gear chart as a standalone SVG 1.1 document: 800x500 user units in its
// viewBox, so that it scales; a title and a description of what it shows,
// the axes with their ticks and names, one polyline for each gear with its
// number at its end, the upshifts as vertical steps, the band as a shaded
// rectangle and a legend of the gears' ratios. No scripts, no references to
// anything outside it, only generic font families.
#pragma once

#include <string>

#include "chart/chart.h"

namespace vx::chart {

// Where the plot lies in the viewBox, for those who read the drawing back.
struct SvgFrame {
  double left = 78, right = 628, top = 64, bottom = 436;
  double width = 800, height = 500;
};
inline constexpr SvgFrame kSvgFrame{};

// The same chart, the same bytes.
std::string svg_chart(const Chart& chart);

}  // namespace vx::chart
