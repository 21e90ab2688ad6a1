// The terminal platform's real terminal: the system calls on the program's
// input and output descriptors, with the guard's wake descriptor in every
// wait for input so that a caught signal ends the wait.
#pragma once

#include "backends/posix/terminal_io.h"

namespace vx {

class SystemTerminal final : public TerminalIo {
 public:
  SystemTerminal(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {}

  int64_t now_ms() override;
  WindowSize window_size() override;
  IoResult read(char* buf, size_t n) override;
  IoResult write(const char* bytes, size_t n) override;
  // Empties the wake descriptor when the wait ended by it.
  IoReady wait_input(int timeout_ms) override;
  IoReady wait_output(int timeout_ms) override;
  // Restores the terminal as far as it can and exits with status 1.
  [[noreturn]] void terminal_gone() override;

 private:
  int in_fd_;
  int out_fd_;
};

}  // namespace vx
