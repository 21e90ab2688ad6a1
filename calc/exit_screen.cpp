// The exit screen: the farewell text, a one-second pause that swallows keys,
// and the last key of the run.
#include "calc/exit_screen.h"

#include <string>

#include "calc/build_settings.h"
#include "calc/screen_parts.h"
#include "console/key_wait.h"

namespace vx {

// Rows 5 to 18, written from column 1; their lengths, trailing blanks
// included, are part of the layout. Row 19 is the contact line.
const std::array<std::string_view, 14> kFarewellLines = {
    "                If you find this program useful, please use it.  ",      // row 5
    "              If you don't like it, tell me why. I would also like",     // row 6
    "                to know how many people use it, so if it is    ",        // row 7
    "                     not too much trouble, send me an e-mail. ",         // row 8
    "               ",                                                        // row 9
    "             ",                                                          // row 10
    "                                 DISCLAIMER: ",                          // row 11
    "                  ",                                                     // row 12
    "             I cannot promise that this software will work on your  ",   // row 13
    "              system, or that it will give accurate results.         ",  // row 14
    "                             Use it as a guide only.  ",                 // row 15
    "                          ",                                             // row 16
    "                    You are welcome to pass it on to others.     ",      // row 17
    "                     ",                                                  // row 18
};

std::string contact_line() {
  return std::string(16, ' ') + "Contact the author at " + std::string(contact_address) + " ";
}

namespace {
constexpr std::string_view kExitPrompt =
    "                        Press any key to exit this screen";
constexpr uint8_t kCtrlK = 11;
}  // namespace

void show_exit_screen(Console& con, PointId prompt_step) {
  con.key_trap_off(1);
  con.key_trap_off(5);
  con.key_trap_off(10);
  con.set_color(11, 1);
  con.clear_screen();
  for (int i = 0; i < 4; ++i) con.put_line("");
  for (std::string_view line : kFarewellLines) con.put_line(line);
  con.put_line(contact_line());
  con.put_line("");
  con.timer_on();
  con.set_timer_target(1, prompt_step);
  // The pause: keys are read and lost until the timer moves on to the
  // prompt step, or Ctrl+K ends it and the caller goes there at once.
  while (wait_for_key(con) != KeyPress::character(kCtrlK)) {
  }
}

void show_exit_prompt(Console& con) {
  // Normally the cursor is here already. Should the timer still fire in the
  // instant after Ctrl+K, the prompt step runs again from its start and must
  // write over the same row, not the one below.
  con.move_cursor(21, 1);
  con.put_line(kExitPrompt);
  con.timer_off();
  wait_any_key(con);
  con.set_color(7, 0);
  con.clear_screen();
  con.end_program();
}

}  // namespace vx
