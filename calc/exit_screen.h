// The exit screen, the target of the F10 trap and the only way the program ends.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/transfer.h"

namespace vx {

// Turns the key traps off, shows the farewell text and pauses one second,
// reading and dropping keys. The timer then transfers to prompt_step, which
// runs show_exit_prompt; Ctrl+K ends the pause at once by returning, and the
// caller goes on at prompt_step.
void show_exit_screen(Console& con, PointId prompt_step);
// The prompt step: asks for a key, then colours 7 on 0, a cleared screen,
// and the end of the program.
void show_exit_prompt(Console& con);

// The farewell lines on rows 5 to 18, and the contact line on row 19.
extern const std::array<std::string_view, 14> kFarewellLines;
std::string contact_line();

}  // namespace vx
