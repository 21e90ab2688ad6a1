// The terminal backend: the platform of the real program, over a POSIX
// terminal. It puts the terminal in raw mode on the alternate screen with the
// cursor hidden, draws the screen model through the renderer, decodes keys,
// blocks in poll(2) while the program waits, and leaves the terminal as it
// found it: at the normal end, on every signal whose default action ends the
// process (SIGKILL aside), on suspend, and as far as possible on a crash.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "backends/vt/key_decoder.h"
#include "backends/vt/renderer.h"
#include "console/platform.h"

namespace vx {

class PosixPlatform : public Platform {
 public:
  // Both descriptors must be terminals (see is_terminal). Only one instance
  // may exist at a time: signals are process-wide.
  PosixPlatform(int in_fd, int out_fd);
  ~PosixPlatform() override;
  PosixPlatform(const PosixPlatform&) = delete;
  PosixPlatform& operator=(const PosixPlatform&) = delete;

  static bool is_terminal(int in_fd, int out_fd);
  // Whether standard input and output are both terminals.
  static bool attached_to_terminal();

  int64_t now_ms() override;
  void read_keys(std::vector<KeyPress>& out, bool wait, int64_t deadline_ms,
                 const Screen& screen) override;
  void bell(const Screen& screen) override;
  void finish(const Screen& screen) override;

  // How long one read() may be; the key queue bounds what is kept of a paste.
  static constexpr size_t kReadChunk = 4096;

 private:
  PosixPlatform(int in_fd, int out_fd, const TerminalTraits& traits);
  void engage();
  void present(const Screen& screen);
  void write_all(const std::string& bytes);
  void read_input(std::vector<KeyPress>& out);
  void handle_signals(const Screen& screen);
  void update_size();
  void suspend(const Screen& screen);
  [[noreturn]] void terminal_gone();

  int in_fd_;
  int out_fd_;
  KeyDecoder decoder_;
  Renderer renderer_;
  std::string frame_;          // bytes gathered for the next write()
  int64_t last_look_ms_ = -1;  // the last look without waiting
  char buf_[kReadChunk];
};

}  // namespace vx
