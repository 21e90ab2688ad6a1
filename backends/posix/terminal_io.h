// The few things the terminal platform asks of its terminal, as an
// interface: the system's read(2), write(2) and select(2) implement it
// (system_terminal.h), tests use a terminal in memory. Each call reports what
// it did, errors included, and decides nothing: what an interrupted call, a
// terminal that takes no more for now or one that has hung up mean is the
// platform's to say.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vx {

// What one read or write did: the bytes it moved (0 from a read is the end
// of the input), or the errno of a call that failed (bytes is then 0).
struct IoResult {
  size_t bytes = 0;
  int error = 0;
};

// What a wait found: the terminal ready (a read or a write will not block:
// there are bytes, room, or news of a hang-up, which the read or write then
// reports), not yet (the time was up, or a caught signal came), or the errno
// of a wait that failed.
struct IoReady {
  bool ready = false;
  int error = 0;
};

struct WindowSize {
  int rows = 0;  // 0: not known
  int cols = 0;
};

class TerminalIo {
 public:
  virtual ~TerminalIo() = default;

  // Milliseconds on a clock that never goes back.
  virtual int64_t now_ms() = 0;
  virtual WindowSize window_size() = 0;
  virtual IoResult read(char* buf, size_t n) = 0;
  virtual IoResult write(const char* bytes, size_t n) = 0;
  // Blocks until the input can be read, a caught signal wakes the program or
  // timeout_ms have passed (-1: no limit; 0: a look that does not block).
  virtual IoReady wait_input(int timeout_ms) = 0;
  // Blocks until the terminal takes output again or timeout_ms have passed.
  virtual IoReady wait_output(int timeout_ms) = 0;
  // The terminal has gone: puts back what can be put back and ends the
  // program with status 1, rather than have it spin on a dead descriptor.
  [[noreturn]] virtual void terminal_gone() = 0;
};

}  // namespace vx
