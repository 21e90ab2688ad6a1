// A small program on the Windows console backend that ends badly on purpose,
// for the end-to-end test of the ways out: it draws a screen, waits for a
// key, then crashes (segv, abort, throw) or ends by a Ctrl+Break (break), as
// its argument says. The console must come back as it was every time.
#include <windows.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "backends/windows/windows_session.h"
#include "console/console.h"

int main(int argc, char** argv) {
  std::string how = argc > 1 ? argv[1] : "";
  vx::WindowsSession session;
  vx::Console con(session.platform());
  con.set_color(11, 1);
  con.clear_screen();
  con.put_text("READY TO END BY " + how);
  while (!con.poll_key()) {
  }
  if (how == "segv") {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
  } else if (how == "abort") {
    std::abort();
  } else if (how == "throw") {
    throw std::runtime_error("nobody catches this");
  } else if (how == "break") {
    GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0);
    Sleep(10000);
  }
  return 3;
}
