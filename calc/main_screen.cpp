// Drawing the main screen and taking the five entries.
#include "calc/main_screen.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "calc/build_settings.h"
#include "console/number_text.h"
#include "input5/numeric_field.h"

namespace vx {
namespace {

// Code page 437 double-line box characters.
constexpr char kTopLeft = '\xC9';      // 201
constexpr char kTopRight = '\xBB';     // 187
constexpr char kBottomLeft = '\xC8';   // 200
constexpr char kBottomRight = '\xBC';  // 188
constexpr char kHorizontal = '\xCD';   // 205
constexpr char kVertical = '\xBA';     // 186
constexpr char kTeeLeft = '\xCC';      // 204
constexpr char kTeeRight = '\xB9';     // 185

constexpr int kInner = 78;  // columns between the borders
constexpr std::string_view kTitle = "VELTRANOX";
constexpr std::string_view kCredit = " Drivetrain gearing calculator by the Veltranox developers";

constexpr std::string_view kHints =
    " <F1=Help>                      <F5=Clear all>                     <F10=Exit>";
constexpr std::string_view kInstruction =
    "                       ENTER A ZERO FOR THE UNKNOWN VALUE";

constexpr int kFieldCol = 55;
constexpr int kLastInnerCol = 79;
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

// One full row of the title block: border, 78 characters, border.
void framed_row(Console& con, std::string_view inner) {
  con.put_text(std::string(1, kVertical));
  con.put_text(inner);
  con.put_line(std::string(1, kVertical));
}

void rule_row(Console& con, char left, char right) {
  con.put_text(std::string(1, left));
  con.put_text(std::string(kInner, kHorizontal));
  con.put_line(std::string(1, right));
}

}  // namespace

std::string credit_text() {
  std::string version = "Version " + std::string(kVersion) + " ";
  std::string text(kCredit);
  text.resize(kInner - version.size(), ' ');
  return text + version;
}

void draw_frame(Console& con) {
  con.set_color(11, 1);
  con.clear_screen();
  rule_row(con, kTopLeft, kTopRight);
  std::string title = std::string(35, ' ') + std::string(kTitle);
  title.resize(kInner, ' ');
  framed_row(con, title);
  framed_row(con, std::string(kInner, ' '));
  framed_row(con, credit_text());
  rule_row(con, kTeeLeft, kTeeRight);
  for (int row = 6; row <= 22; ++row) {
    con.move_cursor(row, 1);
    con.put_line(std::string(1, kVertical));
    con.move_cursor(row, 80);
    con.put_line(std::string(1, kVertical));
  }
  con.move_cursor(23, 1);
  rule_row(con, kBottomLeft, kBottomRight);
}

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
