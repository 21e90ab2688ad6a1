// The terminal backend: the platform of the real program, over a POSIX
// terminal. It puts the terminal in raw mode on the alternate screen with the
// cursor hidden, draws the screen model through the renderer, decodes keys,
// blocks in select(2) while the program waits, and leaves the terminal as it
// found it: at the normal end, on every signal whose default action ends the
// process (SIGKILL aside), on suspend, and as far as possible on a crash.
// Its reads, writes and waits go through TerminalIo.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backends/posix/terminal_io.h"
#include "backends/vt/key_decoder.h"
#include "backends/vt/renderer.h"
#include "console/platform.h"

namespace vx {

class PosixPlatform : public Platform {
 public:
  // The terminal on these descriptors, which must both be terminals (see
  // is_terminal). Only one instance may exist at a time: signals are
  // process-wide.
  PosixPlatform(int in_fd, int out_fd);
  // Over io, which must outlive it, with the terminal's modes and the
  // process's signals left alone: for tests, with a terminal in memory.
  PosixPlatform(TerminalIo& io, const TerminalTraits& traits);
  ~PosixPlatform() override;
  PosixPlatform(const PosixPlatform&) = delete;
  PosixPlatform& operator=(const PosixPlatform&) = delete;

  static bool is_terminal(int in_fd, int out_fd);
  // Whether standard input and output are both terminals.
  static bool attached_to_terminal();

  int64_t now_ms() override { return io_.now_ms(); }
  void read_keys(std::vector<KeyPress>& out, bool wait, int64_t deadline_ms,
                 const Screen& screen) override;
  void bell(const Screen& screen) override;
  void finish(const Screen& screen) override;

  // How long one read() may be; the key queue bounds what is kept of a paste.
  static constexpr size_t kReadChunk = 4096;

 private:
  PosixPlatform(std::unique_ptr<TerminalIo> system, const TerminalTraits& traits);
  void engage();
  void present(const Screen& screen);
  void write_all(const std::string& bytes);
  void take_input(const IoReady& ready, std::vector<KeyPress>& out);
  void read_input(std::vector<KeyPress>& out);
  void handle_signals(const Screen& screen);
  void update_size();
  void suspend(const Screen& screen);

  // The system's terminal, whose modes and signals this platform holds;
  // null over a terminal in memory.
  std::unique_ptr<TerminalIo> system_;
  TerminalIo& io_;
  KeyDecoder decoder_;
  Renderer renderer_;
  std::string frame_;          // bytes gathered for the next write()
  int64_t last_look_ms_ = -1;  // the last look without waiting
  char buf_[kReadChunk];
};

}  // namespace vx
