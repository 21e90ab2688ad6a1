// The help screen, the target of the F1 trap.
#pragma once

#include <array>
#include <string_view>

#include "console/console.h"

namespace vx {

// Draws the help text in the frame and waits for any key; the caller then
// goes on at the redraw point.
void show_help_screen(Console& con);

// The sixteen help lines, rows 6 to 21.
extern const std::array<std::string_view, 16> kHelpLines;

}  // namespace vx
