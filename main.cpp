// Program entry: puts the calculator on the platform it was built for.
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

#include <unistd.h>

#include <cstdio>

#include "backends/posix/terminal_platform.h"

int main() {
  if (!vx::TerminalPlatform::is_terminal(STDIN_FILENO, STDOUT_FILENO)) {
    std::fputs("veltranox: needs a terminal: standard input and output must be a terminal\n",
               stderr);
    return 1;
  }
  vx::TerminalPlatform terminal(STDIN_FILENO, STDOUT_FILENO);
  vx::Console con(terminal);
  return vx::run_calculator(con);
}

#endif
