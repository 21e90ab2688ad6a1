// The gear chart as text for a terminal of 80x24: Unicode braille cells
// (2x4 dots each) or plain ASCII, the engine-speed axis at the left, road
// speed in mph below and in km/h above, each gear's line with its number at
// its end, the upshifts as vertical drops, the band shaded, and a legend
// line of the gears' ratios. Optionally in colour (SGR codes of the 16 ANSI
// colours, one per gear).
#pragma once

#include <string>

#include "chart/chart.h"

namespace vx::chart {

struct TextOptions {
  bool ascii = false;  // plain ASCII instead of braille and box lines
  bool color = false;  // SGR colour codes
};

inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 24;

// kTextRows lines, each ending in "\n", none wider than kTextColumns
// columns and none with a trailing blank; the same chart, the same bytes.
std::string text_chart(const Chart& chart, const TextOptions& options);

}  // namespace vx::chart
