// The benchmark's peer output layer: a Platform that shows the screen model
// through ncurses and reads keys with it, so that the same calculator can be
// run with ncurses' update optimiser in place of our renderer.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "console/platform.h"
#include "console/screen.h"

namespace vx::bench {

class NcursesPlatform : public Platform {
 public:
  // How the sixteen text colours are set: as ANSI colours 0-15, or as the
  // entries of the fixed 256-colour palette nearest the classic PC colours
  // (what our renderer writes where TERM says 256 colours).
  enum class Colors : uint8_t { ANSI16, CUBE256 };

  // Takes over the terminal on standard input and output (initscr).
  explicit NcursesPlatform(Colors colors = Colors::ANSI16);
  ~NcursesPlatform() override;
  NcursesPlatform(const NcursesPlatform&) = delete;
  NcursesPlatform& operator=(const NcursesPlatform&) = delete;

  int64_t now_ms() override;
  void read_keys(std::vector<KeyPress>& out, bool wait, int64_t deadline_ms,
                 const Screen& screen) override;
  void bell(const Screen& screen) override;
  void finish(const Screen& screen) override;

 private:
  // Copies the cells that changed since the last call into stdscr and lets
  // ncurses bring the terminal up to date (wnoutrefresh + doupdate).
  void present(const Screen& screen);
  // The keys ncurses has ready now, without waiting.
  void take_ready(std::vector<KeyPress>& out);
  int pair_of(const Cell& c);

  // What was last copied into stdscr; saves redrawing unchanged cells into
  // ncurses, which compares them again anyway.
  std::array<Cell, kRows * kCols> copied_{};
  bool copied_valid_ = false;
  bool bright_by_bold_ = false;  // fewer than 16 colours: bright is A_BOLD
  bool ended_ = false;
  int64_t last_look_ms_ = -1;  // the last look without waiting
};

}  // namespace vx::bench
