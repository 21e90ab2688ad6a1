// One program under measurement on a pseudo-terminal: keys written to it as a
// terminal would send them, its output read back with a timestamp per chunk
// and fed into a terminal emulator (libvterm), so that what it shows can be
// compared with another program's screen.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/harness/emulator.h"

namespace vx::bench {

using Clock = std::chrono::steady_clock;

// Microseconds between two instants.
double micros(Clock::time_point from, Clock::time_point to);

// A screen as a user sees it: for each cell its glyph, colours and
// attributes. A blank shows only its background, so its foreground is left
// out of the comparison.
struct Snapshot {
  struct Cell {
    char32_t ch = U' ';
    test::TermColor fg, bg;
    bool bold = false, underline = false, blink = false, reverse = false;
    friend bool operator==(const Cell&, const Cell&) = default;
  };
  std::vector<Cell> cells;
  int rows = 0, cols = 0;
  friend bool operator==(const Snapshot&, const Snapshot&) = default;

  static Snapshot of(const test::Emulator& emu);
  // What it takes to go from this screen to other: the cells that differ,
  // how many of them are not blank, the UTF-8 bytes of those glyphs, and the
  // runs (changed cells side by side on a row) they form.
  struct Change {
    int cells = 0, glyph_cells = 0, glyph_bytes = 0, runs = 0;
  };
  Change changed_to(const Snapshot& other) const;
  // The first differing cell, described, or "" when equal.
  std::string first_difference(const Snapshot& other) const;
};

// What came back for one input: the bytes and when the last of them arrived.
struct Answer {
  size_t bytes = 0;
  int chunks = 0;
  double last_us = 0;  // from the write of the input to the last byte; 0 if none
};

// One of the programs compared: its name in the table, its file, its TERM,
// its COLORTERM (unset when empty) and its arguments.
struct Contestant {
  std::string label;
  std::string path;
  std::string term = "xterm-256color";
  std::string colorterm;
  std::vector<std::string> args;
};

class PtyProgram {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  // Starts the program on a new 80x25 pty. started_at() is taken just
  // before the fork.
  explicit PtyProgram(const Contestant& who);
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  bool running() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  Clock::time_point started_at() const { return started_; }
  const test::Emulator& screen() const { return emu_; }
  size_t total_bytes() const { return total_; }
  // Whether the program has asked for application cursor keys (DECCKM, as
  // ncurses' keypad mode does); a terminal then sends ESC O for the arrows.
  bool application_cursor_keys() const { return app_cursor_; }

  // Reads until no output has come for quiet, waiting at most first_wait for
  // the first byte. The answer's time runs from `from`.
  Answer collect(Clock::time_point from, std::chrono::microseconds quiet,
                 std::chrono::microseconds first_wait);
  // Writes input and collects its answer with the given quiet period.
  Answer answer(std::string_view input, std::chrono::microseconds quiet);
  // Writes input and reads until the screen equals want; false after
  // timeout. The answer's bytes and the time of the byte that completed it.
  bool answer_until(std::string_view input, const Snapshot& want, size_t expected_bytes,
                    Answer& got, std::chrono::milliseconds timeout);
  // Writes input without reading anything.
  void write_input(std::string_view input);
  // Takes in whatever output is waiting.
  size_t drain();

  // Kills the program (SIGKILL) and reaps it.
  void stop();

 private:
  // Waits up to timeout for output; takes in every chunk there is.
  // Returns the bytes read (0 on timeout).
  size_t read_ready(std::chrono::microseconds timeout, Clock::time_point* last);
  void watch_modes(std::string_view chunk);

  test::Emulator emu_;
  int master_ = -1;
  pid_t pid_ = -1;
  Clock::time_point started_;
  size_t total_ = 0;
  bool app_cursor_ = false;
  std::string tail_;  // the end of the last chunk, for sequences split across reads
};

}  // namespace vx::bench
