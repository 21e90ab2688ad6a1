// Text colours as SGR parameters: the ANSI index, the nearest fixed colour
// of the 256-colour palette, or the classic value itself.
#include "backends/vt/color_codes.h"

namespace vx {
namespace {

// PC text colour 0-7 (black, blue, green, cyan, red, magenta, brown, grey)
// to the ANSI colour index showing it.
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The six levels of each channel in xterm's colour cube.
constexpr int kCubeLevels[6] = {0x00, 0x5f, 0x87, 0xaf, 0xd7, 0xff};

int distance(Rgb a, Rgb b) {
  int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

std::string rgb_parameters(Rgb c) {
  return std::to_string(c.r) + ";" + std::to_string(c.g) + ";" + std::to_string(c.b);
}

}  // namespace

Rgb fixed_256_value(int index) {
  if (index >= 232) {
    auto v = static_cast<uint8_t>(8 + 10 * (index - 232));
    return {v, v, v};
  }
  int i = index - 16;
  return {static_cast<uint8_t>(kCubeLevels[i / 36]), static_cast<uint8_t>(kCubeLevels[i / 6 % 6]),
          static_cast<uint8_t>(kCubeLevels[i % 6])};
}

int nearest_fixed_256(Rgb c) {
  int best = 16;
  for (int i = 16; i < 256; ++i) {
    if (distance(fixed_256_value(i), c) < distance(fixed_256_value(best), c)) best = i;
  }
  return best;
}

std::string foreground_parameter(ColorForm form, int color) {
  color &= 15;
  switch (form) {
    case ColorForm::ANSI16:
      return std::to_string(color < 8 ? 30 + kAnsi[color] : 90 + kAnsi[color - 8]);
    case ColorForm::CUBE256:
      return "38;5;" + std::to_string(nearest_fixed_256(kClassicPalette[color]));
    case ColorForm::DIRECT:
      return "38;2;" + rgb_parameters(kClassicPalette[color]);
  }
  return {};
}

std::string background_parameter(ColorForm form, int color) {
  color &= 7;
  switch (form) {
    case ColorForm::ANSI16:
      return std::to_string(40 + kAnsi[color]);
    case ColorForm::CUBE256:
      return "48;5;" + std::to_string(nearest_fixed_256(kClassicPalette[color]));
    case ColorForm::DIRECT:
      return "48;2;" + rgb_parameters(kClassicPalette[color]);
  }
  return {};
}

}  // namespace vx
