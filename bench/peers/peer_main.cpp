// The ncurses peer program: the whole calculator with ncurses as its output
// layer, for side-by-side measurements against the real program.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "bench/peers/ncurses_platform.h"
#include "calc/flow.h"
#include "console/console.h"

// Usage: veltranox-ncurses [--colours 16|256]
int main(int argc, char** argv) {
  auto colors = vx::bench::NcursesPlatform::Colors::ANSI16;
  if (argc == 3 && std::strcmp(argv[1], "--colours") == 0 && std::strcmp(argv[2], "256") == 0) {
    colors = vx::bench::NcursesPlatform::Colors::CUBE256;
  }
  if (isatty(STDIN_FILENO) != 1 || isatty(STDOUT_FILENO) != 1) {
    std::fputs("veltranox-ncurses: standard input and output must be a terminal\n", stderr);
    return 1;
  }
  vx::bench::NcursesPlatform platform(colors);
  vx::Console con(platform);
  return vx::run_calculator(con);
}
