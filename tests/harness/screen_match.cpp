// The cell-by-cell comparison of a terminal with the screen model.
#include "tests/harness/screen_match.h"

#include <sstream>

#include "console/cp437.h"
#include "tests/shown_colors.h"

namespace vx::test {
namespace {
// PC colour order (black, blue, green, cyan, red, magenta, brown, grey) to
// the ANSI index that shows it.
constexpr int kAnsiOf[8] = {0, 4, 2, 6, 1, 5, 3, 7};
}  // namespace

// Masking with 15 strips the blink bit, so 20 (red, 4, plus 16) gives f = 4 and ANSI index 1. The
// bright half reuses the same table: 12 becomes 8 + kAnsiOf[4] = 9.
TermColor ansi_foreground(int fg) {
  int f = fg & 15;
  return TermColor::indexed(f < 8 ? kAnsiOf[f] : 8 + kAnsiOf[f - 8]);
}

TermColor ansi_background(int bg) {
  return TermColor::indexed(kAnsiOf[bg & 7]);
}

// A window of 30 rows and 100 columns gives offsets 2 and 10, the halves rounding toward zero.
// With 24 rows the general formula would also give row offset 0, but rows_drawn has to be 24
// there, since the window has no row for the model's last one.
Placement placement_in(int rows, int cols) {
  if (rows == 24) return {24, 0, (cols - kCols) / 2};
  return {kRows, (rows - kRows) / 2, (cols - kCols) / 2};
}

std::string describe(const TermCell& c) {
  std::ostringstream os;
  os << "'" << c.utf8() << "' fg " << c.fg << " bg " << c.bg << (c.blink ? " blink" : "")
     << (c.bold ? " bold" : "") << (c.underline ? " underline" : "")
     << (c.reverse ? " reverse" : "");
  return os.str();
}

::testing::AssertionResult shows_screen(const Emulator& emu, const Screen& model,
                                        MatchOptions options) {
  Placement p = placement_in(emu.rows(), emu.cols());
  int bad = 0;
  std::ostringstream msg;
  for (int r = 1; r <= emu.rows(); ++r) {
    for (int c = 1; c <= emu.cols(); ++c) {
      TermCell got = emu.cell(r, c);
      TermCell want;  // a blank in the margin's black
      want.bg = shown_background(options.colors, 0);
      int sr = r - p.row_offset, sc = c - p.col_offset;
      bool inside = sr >= 1 && sr <= p.rows_drawn && sc >= 1 && sc <= kCols;
      if (inside) {
        const Cell& m = model.at(sr, sc);
        want.chars = std::u32string(1, cp437_unicode(m.ch));
        want.fg = shown_color(options.colors, m.fg);
        want.bg = shown_background(options.colors, m.bg);
        want.blink = (m.fg & 16) != 0;
      }
      bool blank = want.chars == U" ";
      // A blank's foreground shows nowhere.
      bool fg_ok = got.fg == want.fg || blank;
      if (got.chars != want.chars || !fg_ok || got.bg != want.bg || got.blink != want.blink ||
          got.bold || got.reverse || got.underline) {
        if (++bad <= 5) {
          msg << "\n  terminal " << r << "," << c;
          if (inside && (p.row_offset != 0 || p.col_offset != 0)) {
            msg << " (screen " << sr << "," << sc << ")";
          }
          msg << ": got " << describe(got) << ", want " << describe(want);
        }
      }
    }
  }
  if (bad == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << bad << " cells differ:" << msg.str() << "\n"
                                       << emu.screen_text();
}

}  // namespace vx::test
