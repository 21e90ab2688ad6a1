// Drawing the main screen and taking the five entries.
#include "calc/main_screen.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "calc/screen_parts.h"
#include "console/put_number.h"
#include "input5/numeric_field.h"

namespace vx {
namespace {

constexpr std::string_view kHints =
    " <F1=Help>                      <F5=Clear all>                     <F10=Exit>";
constexpr std::string_view kInstruction =
    "                       ENTER A ZERO FOR THE UNKNOWN VALUE";

constexpr int kFieldCol = 55;
constexpr int kLastInnerCol = 79;  // the last column inside the frame
constexpr int16_t kFieldLength = 8;

struct Prompt {
  Quantity quantity;
  int row;
  std::string_view text;
};

constexpr Prompt kPrompts[] = {
    {Quantity::AXLE, 10, "                   PLEASE ENTER........ AXLE RATIO : "},
    {Quantity::RPM, 11, "                               ............ R.P.M. : "},
    {Quantity::MPH, 12, "                               .............M.P.H. : "},
    {Quantity::TIRE, 13, "                               ......TIRE DIAMETER : "},
    {Quantity::OVERDRIVE, 14, "                               ....OVERDRIVE RATIO : "},
};

}  // namespace

void draw_main(Console& con) {
  draw_frame(con);
  con.move_cursor(22, 2);
  con.put_line(kHints);
}

void enter_values(Console& con, CalcState& state) {
  con.move_cursor(7, 2);
  con.put_line(kInstruction);
  for (const Prompt& p : kPrompts) {
    con.move_cursor(p.row, 2);
    con.put_text(p.text);
    double& value = state.entered(p.quantity);
    NumericField(con, value, kFieldLength).run();
    con.move_cursor(p.row, kFieldCol);
    put_number(con, value);
    // Seven blanks cover what the field showed. The longest echoes (a
    // subnormal such as 4D-324 shows 16 digits and a three-digit exponent)
    // leave room for fewer before the border; the blanks then stop at
    // column 79 rather than wrap onto the next row and erase its border.
    con.put_line(std::string(std::clamp(kLastInnerCol + 1 - con.cursor_col(), 0, 7), ' '));
  }
}

}  // namespace vx
