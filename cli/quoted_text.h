// What was typed, as error messages show it.
#pragma once

#include <string>

namespace vx::cli {

// `text` in double quotes. What the terminal would act on or break the line
// with (control characters, DEL, bytes that are no UTF-8) is written as an
// escape (\n, \t, \xNN), and so are a quote and a backslash, so that a
// message stays one line and shows exactly what was given.
std::string quoted(const std::string& text);

}  // namespace vx::cli
