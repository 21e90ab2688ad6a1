// Program entry: puts the calculator on the platform it was built for: a web
// page, the Windows console, or a POSIX terminal.
#include "calc/flow.h"
#include "console/console.h"

#ifdef __EMSCRIPTEN__

#include "backends/web/web_platform.h"

// In a web page there is no process to end: after the end the page offers a
// new run, which starts from scratch as a new program would.
int main() {
  vx::WebPlatform page;
  for (;;) {
    {
      vx::Console con(page);
      vx::run_calculator(con);
    }
    page.wait_for_restart();
  }
}

#else

#include <cstdio>
#include <iostream>

#include "cli/command_line.h"

#ifdef _WIN32
#include "backends/windows/cell_platform.h"
#include "backends/windows/console_guard.h"
#include "backends/windows/win32_console.h"
#else
#include <unistd.h>

#include "backends/posix/terminal_platform.h"
#endif

namespace {

int needs_a_terminal() {
  std::fputs("veltranox: needs a terminal: standard input and output must be a terminal\n", stderr);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // Any argument selects the command line. The C runtime's text mode ends lines with CRLF.
  if (argc > 1)
    return vx::run_command_line(argc, argv, std::cout, std::cerr, vx::StreamNewlines::ADDS_CR);
  if (!vx::Win32Console::standard_handles_are_console()) return needs_a_terminal();
  vx::Win32Console console;
  vx::CellPlatform platform(console);
  vx::console_guard::install(platform, console);
  vx::Console con(platform);
  int status = vx::run_calculator(con);
  platform.restore();
  vx::console_guard::remove();
  return status;
#else
  if (argc > 1) return vx::run_command_line(argc, argv, std::cout, std::cerr);
  if (!vx::TerminalPlatform::is_terminal(STDIN_FILENO, STDOUT_FILENO)) return needs_a_terminal();
  vx::TerminalPlatform terminal(STDIN_FILENO, STDOUT_FILENO);
  vx::Console con(terminal);
  return vx::run_calculator(con);
#endif
}

#endif
