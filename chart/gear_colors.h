// Each gear's colour, the same hue in the terminal and in the SVG: six hues
// of the 16 ANSI colours, bright in the terminal (whose background is most
// often dark) and at the classic palette's lower intensity in the SVG (whose
// background is white). Past six gears the hues come round again, in the
// terminal's normal intensity and in the SVG with a dash pattern.
#pragma once

#include <cstddef>

namespace vx::chart {

struct GearColor {
  int sgr;           // the terminal's select-graphic-rendition code
  const char* rgb;   // "#rrggbb"
  const char* dash;  // the SVG's stroke-dasharray, or nullptr for solid
};

GearColor gear_color(std::size_t gear);

}  // namespace vx::chart
