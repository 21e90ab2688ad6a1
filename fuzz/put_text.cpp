// Fuzz target: the console's screen operations (move_cursor, set_color,
// put_text and put_line with arbitrary bytes, clear_screen, beep) on the
// 80x25 screen model.
//
// Input: a sequence of operations, each one byte (its low three bits) and its
// arguments: ints as four little-endian bytes, texts as a length byte and the
// bytes. After every operation the cursor stands in rows 1-24 and columns
// 1-81 and the colours are in range; only clear_screen touches row 25; every
// code 7 and every beep rings the bell once. At the end every cell's colours
// are in range.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/console.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/scripted_platform.h"

namespace {

using vx::Cell;
using vx::Screen;

void check_cursor_and_colors(const Screen& s) {
  VX_FUZZ_CHECK(s.row >= 1 && s.row <= vx::kScrollRows, "cursor row %d", s.row);
  VX_FUZZ_CHECK(s.col >= 1 && s.col <= vx::kCols + 1, "cursor column %d", s.col);
  VX_FUZZ_CHECK(s.fg <= 31 && s.bg <= 15, "colours %d on %d", s.fg, s.bg);
}

bool row_is(const Screen& s, int row, const Cell* cells) {
  return std::equal(cells, cells + vx::kCols, &s.at(row, 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::fuzz::Reader in(data, size);
  vx::ScriptedPlatform platform;
  platform.keep_bell_screens = false;
  vx::Console con(platform);
  const Screen& s = con.screen();

  Cell last_row[vx::kCols];
  std::copy_n(&s.at(vx::kRows, 1), vx::kCols, last_row);
  int bells = 0;
  int ops = 0;
  while (!in.empty() && ++ops <= 4096) {
    const uint8_t op = in.byte() & 7;
    bool cleared = false;
    switch (op) {
      case 0: {
        int row = in.int32();
        int col = in.int32();
        con.move_cursor(row, col);
        VX_FUZZ_CHECK(
            s.row == std::clamp(row, 1, vx::kScrollRows) && s.col == std::clamp(col, 1, vx::kCols),
            "move_cursor(%d, %d) went to %d, %d", row, col, s.row, s.col);
        break;
      }
      case 1: {
        int row = s.row;
        int col = in.int32();
        con.move_cursor(std::nullopt, col);
        VX_FUZZ_CHECK(s.row == row && s.col == std::clamp(col, 1, vx::kCols),
                      "move_cursor(column %d) went to %d, %d", col, s.row, s.col);
        break;
      }
      case 2:
        con.set_color(in.int32(), in.int32());
        break;
      case 3:
      case 4:
      case 5: {
        std::string_view text = in.bytes(in.byte());
        bells += static_cast<int>(std::count(text.begin(), text.end(), '\a'));
        if (op == 4) {
          con.put_line(text);
        } else {
          con.put_text(text);
        }
        break;
      }
      case 6:
        con.clear_screen();
        cleared = true;
        VX_FUZZ_CHECK(s.row == 1 && s.col == 1, "clear_screen left the cursor at %d, %d", s.row,
                      s.col);
        for (const Cell& c : s.cells) {
          VX_FUZZ_CHECK(c.ch == ' ' && c.fg == s.fg && c.bg == s.bg, "a cell left after clearing");
        }
        break;
      default:
        con.beep();
        ++bells;
        break;
    }
    check_cursor_and_colors(s);
    if (cleared) {
      std::copy_n(&s.at(vx::kRows, 1), vx::kCols, last_row);
    } else {
      VX_FUZZ_CHECK(row_is(s, vx::kRows, last_row), "operation %d changed row 25", op);
    }
    VX_FUZZ_CHECK(platform.bells() == bells, "%d bells rung, %d expected", platform.bells(), bells);
  }
  for (const Cell& c : s.cells) {
    VX_FUZZ_CHECK(c.fg <= 31 && c.bg <= 15, "a cell in colours %d on %d", c.fg, c.bg);
  }
  return 0;
}
