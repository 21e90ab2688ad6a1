// Program entry: puts the calculator on the platform it was built for: a web
// page, the Windows console, or a POSIX terminal. Each block checks that it
// can run, makes the platform's session and runs the calculator in it; the
// session puts the console or terminal back when it ends. On Windows and
// POSIX any argument selects the command line instead, which needs no
// terminal and draws no screen.
#include "calc/flow.h"
#include "console/console.h"

#if defined(__EMSCRIPTEN__)
#include "backends/web/chart_view.h"
#include "backends/web/web_platform.h"
#elif defined(_WIN32)
#include "backends/windows/windows_session.h"
#else
#include <unistd.h>

#include "backends/posix/posix_platform.h"
#endif

#if !defined(__EMSCRIPTEN__)
#include <iostream>

#include "cli/command_line.h"
#endif

#include <cstdio>
#include <cstdlib>

namespace {

[[maybe_unused]] int needs_a_terminal() {
  std::fputs("veltranox: needs a terminal: standard input and output must be a terminal\n", stderr);
  return 1;
}

}  // namespace

int main([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
#if defined(__EMSCRIPTEN__)
  // In a web page there is no process to end: after the end the page offers
  // a new run, which starts from scratch as a new program would. The page's
  // chart view reads the calculator's values (and only reads them).
  vx::WebPlatform page;
  static vx::CalcState state;
  vx::web::show_charts_of(state);
  for (;;) {
    state = vx::CalcState{};
    {
      vx::Console con(page);
      vx::run_calculator(con, state);
    }
    page.wait_for_restart();
  }
#elif defined(_WIN32)
  // The C runtime's text mode ends lines with CRLF. The console shows colour
  // codes only once asked to (its virtual-terminal mode), which the command
  // line leaves alone: to it, standard output is never a colour terminal.
  if (argc > 1)
    return vx::run_command_line(argc, argv, std::cout, std::cerr, vx::StreamNewlines::ADDS_CR);
  if (!vx::WindowsSession::attached_to_terminal()) return needs_a_terminal();
  vx::WindowsSession session;
  vx::Console con(session.platform());
  return vx::run_calculator(con);
#else
  if (argc > 1) {
    const char* no_color = std::getenv("NO_COLOR");
    const vx::StandardOutput standard_output{isatty(STDOUT_FILENO) == 1,
                                             no_color != nullptr && *no_color != '\0'};
    return vx::run_command_line(argc, argv, std::cout, std::cerr, vx::StreamNewlines::AS_WRITTEN,
                                standard_output);
  }
  if (!vx::PosixPlatform::attached_to_terminal()) return needs_a_terminal();
  vx::PosixPlatform terminal(STDIN_FILENO, STDOUT_FILENO);
  vx::Console con(terminal);
  return vx::run_calculator(con);
#endif
}
