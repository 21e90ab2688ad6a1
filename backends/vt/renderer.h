// The renderer: turns the screen model into the bytes that bring a real
// terminal from what it shows to what the model says, sending only what
// changed and no colour change it does not need.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "backends/vt/terminal_traits.h"
#include "console/screen.h"

namespace vx {

// Output uses only CUP, CHA, CUF, CUB, CUU, CUD, SGR (0, 5, 25, 39, 49 and
// the colours of the terminal's colour form: 30-37, 40-47 and 90-97, or
// 38;5 and 48;5, or 38;2 and 48;2), ED 2, and CR, CR LF and BS for short moves; where the terminal
// erases in the current background colour, also ECH and EL 0 for runs of
// blanks and ED 2 in the screen's main colour for a full repaint. Cell content
// goes out as the UTF-8 glyph of its code page 437 byte, never as a control
// code. The terminal is expected to have autowrap off, but writing its last
// column is safe either way: after such a write only CUP, CHA or CR follow.
// Scroll margins are expected to be the whole window.
class Renderer {
 public:
  // What the terminal does, as the backend found out; the renderer itself
  // knows nothing of where it draws.
  explicit Renderer(const TerminalTraits& traits = TerminalTraits{});

  // The terminal's size. With at least 80 columns and 25 rows the screen is
  // drawn centred; with 24 rows, rows 1-24 are drawn from the top (centred
  // across); anything smaller gets a short notice of the size needed and the
  // size there is. A size of 0 counts as 80x25. Forces a full repaint.
  void resize(int term_rows, int term_cols);
  // Forget what the terminal shows: the next draw repaints everything.
  void invalidate();
  // Appends to out the bytes for the changes since the last draw: nothing if
  // nothing changed. A full repaint starts with an SGR that begins with a
  // reset (and, when the screen fills the window and erasing in colour is
  // used, sets the colours of its commonest blank), then ED 2; it assumes
  // nothing about the terminal's cursor or colours.
  void draw(const Screen& screen, std::string& out);

 private:
  // The SGR state of the terminal: text colours (kDefaultColour for the
  // terminal's defaults) and blink.
  static constexpr uint8_t kDefaultColour = 0xff;
  struct Pen {
    uint8_t fg = kDefaultColour;  // 0-15
    uint8_t bg = kDefaultColour;  // 0-7
    bool blink = false;
    friend bool operator==(const Pen&, const Pen&) = default;
  };
  // What is known of the terminal's cursor. kEdge: just after a write to the
  // last column, so the row is known but a wrap may be pending; only moves
  // that are absolute across (CUP, CHA, CR) are safe from there.
  enum class Cursor : uint8_t { UNKNOWN, KNOWN, EDGE };

  static Pen pen_of(const Cell& c);
  // The SGR that takes the terminal from pen `from` (if known) to `to`: the
  // differences alone or a reset and the whole pen, whichever is shorter.
  std::string sgr(const Pen& from, bool known, const Pen& to) const;
  // The shortest cursor movement from a cursor in state `from` at (r0, c0)
  // to terminal position (tr, tc).
  std::string route(Cursor from, int r0, int c0, int tr, int tc) const;
  void repaint_notice(std::string& out);
  void draw_cells(const Screen& screen, std::string& out);
  // Erases the run of blanks from column c to last (to the right edge with
  // EL when to_edge), if that costs less than writing them; true if done.
  bool try_erase(int row, int c, int last, int next, bool to_edge, const Cell& blank,
                 std::string& out);
  // Moves the cursor to screen cell (row, col), by a movement or by sending
  // a few unchanged cells again when that is cheaper with `want` next.
  void move_to(int row, int col, const Cell& want, std::string& out);
  void append_sgr(const Pen& to, std::string& out);
  void append_glyph(const Cell& c, std::string& out);

  Cell& shown(int r, int c) { return shown_[(r - 1) * kCols + (c - 1)]; }

  TerminalTraits traits_;
  // The SGR parameters of each colour in the terminal's colour form.
  std::array<std::string, 16> fg_codes_;
  std::array<std::string, 8> bg_codes_;
  // What the terminal is known to show, with each cell in its plainest form
  // (see plain() in renderer.cpp); valid only when !invalid_.
  std::array<Cell, kRows * kCols> shown_{};
  bool invalid_ = true;
  int term_rows_ = kRows;
  int term_cols_ = kCols;
  int drawn_rows_ = kRows;  // 25, 24, or 0 when the window is too small
  int row_off_ = 0;         // terminal row of screen row r is r + row_off_
  int col_off_ = 0;
  Pen pen_;
  bool pen_known_ = false;
  Cursor cur_ = Cursor::UNKNOWN;
  int cur_row_ = 0;  // terminal position of the cursor (the row only at kEdge)
  int cur_col_ = 0;
};

}  // namespace vx
