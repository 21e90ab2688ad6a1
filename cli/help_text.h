// The help, made from the command and option tables: the program's usage
// (veltranox --help), each command's (veltranox COMMAND --help), and the
// manual page's options in roff, which doc/veltranox.1 holds as written here.
#pragma once

#include <string>

#include "cli/options.h"

namespace vx::cli {

std::string general_usage();
std::string command_usage(const CommandEntry& command);
// The ".SS Options" part of the manual page's COMMAND LINE section.
std::string manual_options();

}  // namespace vx::cli
