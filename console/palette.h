// The sixteen text colours as the PC's colour text modes showed them, for
// every backend that draws them by value rather than by the terminal's own
// palette (direct colour, the nearest of a fixed palette, a window, a page).
#pragma once

#include <array>
#include <cstdint>

namespace vx {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

// Indexed by text colour 0-15: black, blue, green, cyan, red, magenta, brown,
// light grey, dark grey, light blue, light green, light cyan, light red,
// light magenta, yellow, white. Brown is the PC's, not dark yellow.
inline constexpr std::array<Rgb, 16> kClassicPalette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

}  // namespace vx
