// The renderer: turns the screen model into the bytes that bring a real
// terminal from what it shows to what the model says, sending only what
// changed and no colour change it does not need.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "backends/vt/terminal_traits.h"
#include "console/screen.h"
#include "console/window_layout.h"

namespace vx {

// Output uses only CUP, CHA, CUF, CUB, CUU, CUD, SGR (0, as an empty
// parameter, 5, 25 and the colours of the terminal's colour form: 30-37,
// 40-47 and 90-97, or 38;5 and 48;5, or 38;2 and 48;2), ED 2, and CR, CR LF
// and BS for short moves; where the terminal erases in the current
// background colour, also ECH and EL 0 for runs of blanks and ED 2 in the
// colours of a full repaint. Each SGR sets only what the next cells show: a
// blank shows its background and blink but no foreground, so a blank keeps
// whatever foreground the pen has. Cell content goes out as the UTF-8 glyph
// of its code page 437 byte, never as a control code. The terminal is
// expected to have autowrap off, but writing its last column is safe either
// way: after such a write only CUP, CHA or CR follow. Scroll margins are
// expected to be the whole window.
class Renderer {
 public:
  // What the terminal does, as the backend found out; the renderer itself
  // knows nothing of where it draws.
  explicit Renderer(const TerminalTraits& traits = TerminalTraits{});

  // The terminal's size. The screen goes where layout_for puts it, with the
  // margin around it black (the PC's black in the terminal's colour form);
  // in a window too small for it the too-small notice stands in its place,
  // in the terminal's default colours. A size of 0 counts as 80x25. Forces a
  // full repaint.
  void resize(int term_rows, int term_cols);
  // Forget what the terminal shows: the next draw repaints everything.
  void invalidate();
  // Appends to out the bytes for the changes since the last draw: nothing if
  // nothing changed. A full repaint starts with an SGR that begins with a
  // reset (and, where erasing in colour is used, sets the margin's black or,
  // when the screen fills the window, the colours of its commonest blank),
  // then ED 2; it assumes nothing about the terminal's cursor or colours.
  void draw(const Screen& screen, std::string& out);

 private:
  // The SGR state of the terminal: text colours (kDefaultColor for the
  // terminal's defaults) and blink.
  static constexpr uint8_t kDefaultColor = 0xff;
  struct Pen {
    uint8_t fg = kDefaultColor;  // 0-15
    uint8_t bg = kDefaultColor;  // 0-7
    bool blink = false;
    friend bool operator==(const Pen&, const Pen&) = default;
  };
  // What is known of the terminal's cursor. EDGE: just after a write to the
  // last column, so the row is known but a wrap may be pending; only moves
  // that are absolute across (CUP, CHA, CR) are safe from there.
  enum class Cursor : uint8_t { UNKNOWN, KNOWN, EDGE };

  // The pen a (plain) cell needs: for a blank, any foreground will do.
  struct Need {
    Pen pen;
    bool any_fg = false;
    bool met_by(const Pen& p) const {
      return p.bg == pen.bg && p.blink == pen.blink && (any_fg || p.fg == pen.fg);
    }
  };
  static Need need_of(const Cell& plain_cell);
  // The shortest SGR that takes the terminal from pen `from` (if known) to a
  // pen that meets `to`, and that pen in `after` (which may be `from`'s own
  // variable): the changes alone, or a reset and what `to` needs, whichever
  // is shorter; nothing if `from` meets it already.
  std::string sgr(Pen from, bool known, const Need& to, Pen& after) const;
  // The shortest cursor movement from a cursor in state `from` at (r0, c0)
  // to terminal position (tr, tc).
  std::string route(Cursor from, int r0, int c0, int tr, int tc) const;
  // The full repaint's clear, and the margin where erasing cannot paint it.
  void clear_all(const Screen& screen, std::string& out);
  void paint_margin(std::string& out);
  void repaint_notice(std::string& out);
  void draw_cells(const Screen& screen, std::string& out);
  // Erases the run of blanks from column c to last (to the right edge with
  // EL when to_edge), if that costs less than writing them; true if done.
  bool try_erase(int row, int c, int last, int next, bool to_edge, const Cell& blank,
                 std::string& out);
  // Moves the cursor to screen cell (row, col), by a movement or by sending
  // a few unchanged cells again when that is cheaper with `want` next.
  void move_to(int row, int col, const Cell& want, std::string& out);
  void append_sgr(const Need& to, std::string& out);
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
  ScreenLayout layout_;  // terminal row of screen row r is r + layout_.row_off
  Pen pen_;
  bool pen_known_ = false;
  Cursor cur_ = Cursor::UNKNOWN;
  int cur_row_ = 0;  // terminal position of the cursor (the row only at EDGE)
  int cur_col_ = 0;
};

}  // namespace vx
