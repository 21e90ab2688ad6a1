// Every way out of the program on Windows leaves the console as it was found:
// a control handler for Ctrl+Break, closing the console window, logging off
// and shutting down, and, as far as possible, a crash (an unhandled
// exception, abort, a stack overflow). Ctrl+C, which some consoles report as
// a control event whatever the input mode, is turned back into a key.
#pragma once

#include "backends/windows/win32_console.h"
#include "backends/windows/windows_platform.h"

namespace vx::console_guard {

// Installs the handlers; they restore through platform (which writes the
// saved cells back and then the console's settings). Both must outlive
// remove().
void install(WindowsPlatform& platform, Win32Console& console);
void remove();

}  // namespace vx::console_guard
