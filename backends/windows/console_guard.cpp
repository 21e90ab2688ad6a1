// The control handler, the unhandled-exception filter and the abort handler.
#include "backends/windows/console_guard.h"

#include <windows.h>

#include <atomic>
#include <csignal>

namespace vx::console_guard {
namespace {

std::atomic<WindowsPlatform*> g_platform{nullptr};
std::atomic<Win32Console*> g_console{nullptr};
LPTOP_LEVEL_EXCEPTION_FILTER g_previous_filter = nullptr;

void restore_now() {
  if (WindowsPlatform* p = g_platform.load()) p->restore();
}

// Runs on a thread of its own that Windows starts for the event.
BOOL WINAPI on_control(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      if (Win32Console* c = g_console.load()) c->post_ctrl_c();
      return TRUE;
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // The console back as found; then the default handler ends the process
      // (a closed window or a shutdown would end it anyway).
      restore_now();
      return FALSE;
    default:
      return FALSE;
  }
}

DWORD WINAPI restore_thread(void*) {
  restore_now();
  return 0;
}

LONG WINAPI on_crash(EXCEPTION_POINTERS* info) {
  if (info && info->ExceptionRecord &&
      info->ExceptionRecord->ExceptionCode == EXCEPTION_STACK_OVERFLOW) {
    // What is left of the stack may not hold the console calls: restore on a
    // thread with a stack of its own, and give up on it after a while.
    if (HANDLE t = CreateThread(nullptr, 256 * 1024, restore_thread, nullptr, 0, nullptr)) {
      WaitForSingleObject(t, 2000);
      CloseHandle(t);
    }
  } else {
    restore_now();
  }
  return g_previous_filter ? g_previous_filter(info) : EXCEPTION_CONTINUE_SEARCH;
}

void on_abort(int) {
  // abort() goes on to end the process when this returns.
  restore_now();
}

}  // namespace

void install(WindowsPlatform& platform, Win32Console& console) {
  g_platform = &platform;
  g_console = &console;
  // Room on the stack for the filter after a stack overflow.
  ULONG guarantee = 64 * 1024;
  SetThreadStackGuarantee(&guarantee);
  SetConsoleCtrlHandler(on_control, TRUE);
  g_previous_filter = SetUnhandledExceptionFilter(on_crash);
  std::signal(SIGABRT, on_abort);
}

void remove() {
  std::signal(SIGABRT, SIG_DFL);
  SetUnhandledExceptionFilter(g_previous_filter);
  SetConsoleCtrlHandler(on_control, FALSE);
  g_platform = nullptr;
  g_console = nullptr;
}

}  // namespace vx::console_guard
