// Program entry: checks for a terminal and runs the calculator on it.
#include <unistd.h>

#include <cstdio>

#include "calc/flow.h"
#include "console/console.h"
#include "console/terminal.h"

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
