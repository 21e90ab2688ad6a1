// The ncurses peer program: the whole calculator with ncurses as its output
// layer, for side-by-side measurements against the real program.
#include <unistd.h>

#include <cstdio>

#include "bench/peers/ncurses_platform.h"
#include "calc/flow.h"
#include "console/console.h"

int main() {
  if (isatty(STDIN_FILENO) != 1 || isatty(STDOUT_FILENO) != 1) {
    std::fputs("veltranox-ncurses: standard input and output must be a terminal\n", stderr);
    return 1;
  }
  vx::bench::NcursesPlatform platform;
  vx::Console con(platform);
  return vx::run_calculator(con);
}
