// The frame shared by the main and help screens, and the wait for any key.
#include "calc/screen_parts.h"

#include <string_view>

#include "calc/build_settings.h"
#include "console/key_wait.h"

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

// With a border on each side this fills the 80-column row.
constexpr int kInner = 78;  // columns between the borders
constexpr std::string_view kTitle = "VELTRANOX";
constexpr std::string_view kCredit = " Drivetrain gearing calculator by the Veltranox developers";

// One full row of the title block: border, 78 characters, border.
void framed_row(Console& con, std::string_view inner) {
  con.put_text(std::string(1, kVertical));
  // The text is written as it comes, so it must be exactly kInner characters long or the right
  // border leaves column 80.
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
  // Pads or cuts the credit so that the version label ends at the right border: a five-character
  // version makes a 14-character label and leaves 64 for the credit. The label must not exceed
  // kInner, since the subtraction is unsigned and would wrap.
  text.resize(kInner - version.size(), ' ');
  return text + version;
}

void draw_frame(Console& con) {
  con.set_color(11, 1);
  con.clear_screen();
  rule_row(con, kTopLeft, kTopRight);
  // 35 blanks and the nine-letter title make 44 characters; the resize adds 34 more, which centres
  // the title to within one column.
  std::string title = std::string(35, ' ') + std::string(kTitle);
  title.resize(kInner, ' ');
  framed_row(con, title);
  framed_row(con, std::string(kInner, ' '));
  framed_row(con, credit_text());
  rule_row(con, kTeeLeft, kTeeRight);
  // Only the two border columns are written here; the inside stays blank from clear_screen for the
  // caller to fill.
  for (int row = 6; row <= 22; ++row) {
    con.move_cursor(row, 1);
    con.put_line(std::string(1, kVertical));
    con.move_cursor(row, 80);
    con.put_line(std::string(1, kVertical));
  }
  // The loop leaves off after writing in column 80, so the bottom rule sets its own starting
  // position.
  con.move_cursor(23, 1);
  rule_row(con, kBottomLeft, kBottomRight);
}

void wait_any_key(Console& con) {
  wait_for_key(con);
}

}  // namespace vx
