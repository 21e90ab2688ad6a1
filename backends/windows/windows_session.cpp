// The Windows session: the guard installed for the run and taken away after
// the console is back.
#include "backends/windows/windows_session.h"

#include <windows.h>

#include "backends/windows/console_guard.h"

namespace vx {

bool WindowsSession::attached_to_terminal() {
  DWORD mode;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) &&
         GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode);
}

WindowsSession::WindowsSession() : platform_(console_) {
  console_guard::install(platform_, console_);
}

WindowsSession::~WindowsSession() {
  platform_.restore();
  console_guard::remove();
}

}  // namespace vx
