// Program entry: puts the calculator on the platform it was built for.
#include <unistd.h>

#include <cstdio>

#include "backends/posix/terminal_platform.h"
#include "calc/flow.h"
#include "console/console.h"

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
