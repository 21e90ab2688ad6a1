// One run of the program on the Windows console: the console taken over, the
// cell platform on it, and the handlers that put the console back on every
// way out that skips the normal end. The console comes back as found when
// the session ends, however the run returns.
#pragma once

#include "backends/windows/win32_console.h"
#include "backends/windows/windows_platform.h"
#include "console/platform.h"

namespace vx {

class WindowsSession {
 public:
  // Whether standard input and output are both a console (not a file, a
  // pipe or nothing): the session needs them.
  static bool attached_to_terminal();

  WindowsSession();
  ~WindowsSession();
  WindowsSession(const WindowsSession&) = delete;
  WindowsSession& operator=(const WindowsSession&) = delete;

  Platform& platform() { return platform_; }

 private:
  Win32Console console_;
  WindowsPlatform platform_;
};

}  // namespace vx
