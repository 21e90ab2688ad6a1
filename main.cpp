// Program entry: checks for a terminal and starts the calculator on it.
#include <unistd.h>

#include <cstdio>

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
  con.set_color(11, 1);
  con.clear_screen();
  con.put_text("Veltranox");
  while (!con.poll_key()) {
  }
  con.set_color(7, 0);
  con.clear_screen();
  con.end_program();
  return con.exit_status();
}
