// The help screen: how to use the calculator, inside the main screen's frame.
#include "calc/help_screen.h"

#include "calc/screen_parts.h"

namespace vx {

// One line per row from row 6, written from column 4. Their lengths, trailing
// blanks included, are part of the layout: the longest ends in column 79.
const std::array<std::string_view, 16> kHelpLines = {
    "The five variables are axle ratio, engine RPM, road speed in MPH, overdrive",   // row 6
    "ratio and tire diameter in inches. Four of the five must be given, and the ",   // row 7
    "unknown one is entered as a zero or as an empty line.   ",                      // row 8
    "For example: ",                                                                 // row 9
    "  Say you want to know the road speed at 2500 RPM, and you know that    ",      // row 10
    "  the axle ratio is 3.23 to 1 and the tires are 29 inches tall. Simply   ",     // row 11
    "  type each of these values at its prompt. In this example the value    ",      // row 12
    "  you want is the road speed, so type a '0' at the MPH prompt.              ",  // row 13
    "Type the axle ratio without its 'to 1' part. And remember that the tire   ",    // row 14
    "height to enter is its real diameter in inches. The best way to find it",       // row 15
    "is to measure from the road to the centre of the hub and double that.    ",     // row 16
    "This covers the squat of the tire; the overdrive ratio has a default value",    // row 17
    "of 1 to 1 for convenience. You may also enter a                            ",   // row 18
    "first-gear or transfer-case low-range reduction ratio as the overdrive.  ",     // row 19
    "   Pressing F5 sets all variables back to zero and goes back to the   ",        // row 20
    "start of the program.     ",                                                    // row 21
};

namespace {
constexpr std::string_view kReturnLine = "   Press any key to return to program   ";
}  // namespace

void show_help_screen(Console& con) {
  draw_frame(con);
  for (int row = 6; row <= 21; ++row) {
    con.move_cursor(row, 4);
    con.put_line(kHelpLines[row - 6]);
  }
  // Over the bottom border, columns 22 to 61.
  con.move_cursor(23, 22);
  con.put_line(kReturnLine);
  wait_any_key(con);
}

}  // namespace vx
