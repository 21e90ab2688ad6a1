// The colour a terminal cell holds, as the emulator reports it, for a PC
// text colour drawn in each colour form: an ANSI index, an index of the
// fixed 256-colour palette, or the classic value.
#pragma once

#include <array>

#include "backends/vt/color_codes.h"
#include "backends/vt/terminal_traits.h"
#include "console/palette.h"
#include "tests/harness/emulator.h"

namespace vx::test {

inline TermColor rgb_color(Rgb c) {
  return TermColor::rgb(c.r, c.g, c.b);
}

// Text colour 0-15 as a foreground; backgrounds take 0-7 (8-15 paint as 0-7).
inline TermColor shown_color(ColorForm form, int color) {
  constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  color &= 15;
  switch (form) {
    case ColorForm::ANSI16:
      return TermColor::indexed(kAnsi[color & 7] + (color & 8));
    case ColorForm::CUBE256: {
      static const auto kNearest = [] {
        std::array<int, 16> n{};
        for (int c = 0; c < 16; ++c) n[c] = nearest_fixed_256(kClassicPalette[c]);
        return n;
      }();
      return TermColor::indexed(kNearest[color]);
    }
    case ColorForm::DIRECT:
      return rgb_color(kClassicPalette[color]);
  }
  return {};
}
inline TermColor shown_background(ColorForm form, int color) {
  return shown_color(form, color & 7);
}

}  // namespace vx::test
