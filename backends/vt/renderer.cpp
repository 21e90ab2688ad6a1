// The renderer: a diff of the screen model against what the terminal shows,
// sent as few escape sequences and glyphs as it can manage.
#include "backends/vt/renderer.h"

#include <cstring>
#include <string_view>

#include "backends/vt/color_codes.h"
#include "console/cp437.h"

namespace vx {
namespace {

// Rewriting more unchanged cells than this never beats a cursor move: a
// CUF over a gap this short costs 3 or 4 bytes, a glyph at least 1.
constexpr int kMaxGapRewrite = 4;

// CSI n <final>, with a count of 1 left out since it is the default.
std::string csi_count(int n, char final) {
  std::string s = "\x1b[";
  if (n != 1) s += std::to_string(n);
  s += final;
  return s;
}

std::string cup(int row, int col) {
  std::string s = "\x1b[";
  if (row != 1 || col != 1) s += std::to_string(row);
  if (col != 1) {
    s += ';';
    s += std::to_string(col);
  }
  s += 'H';
  return s;
}

// A cell in its plainest form: bytes 0, 32 and 255 are all a blank,
// backgrounds 8-15 paint as 0-7. A blank keeps its foreground here, though
// it shows none, so that an unchanged row still compares equal as bytes.
Cell plain(Cell c) {
  if (cp437_unicode(c.ch) == U' ') c.ch = ' ';
  c.fg &= 31;
  c.bg &= 7;
  return c;
}

// Whether two plain cells look the same: a blank's foreground shows nowhere
// (the cursor is hidden, and no reverse video or underline is used).
bool looks_same(const Cell& a, const Cell& b) {
  if (a.ch != b.ch || a.bg != b.bg || (a.fg & 16) != (b.fg & 16)) return false;
  return a.ch == ' ' || a.fg == b.fg;
}

// What a cell cleared in the terminal's default colours shows. No plain cell
// looks like it, so whatever lies over such cells gets drawn.
constexpr Cell kDefaultBlank{' ', 0, 0xff};

// The margin around the screen in a larger window: the PC's black.
constexpr Cell kMarginBlank{' ', 0, 0};

// A blank that an erase can produce: erased cells never blink. (They take
// the pen's foreground too, though only some terminals keep it.)
bool erasable(const Cell& plain_cell) {
  return plain_cell.ch == ' ' && (plain_cell.fg & 16) == 0 && plain_cell.bg < 8;
}

std::string vertical(int r0, int tr) {
  if (r0 == tr) return {};
  return tr > r0 ? csi_count(tr - r0, 'B') : csi_count(r0 - tr, 'A');
}

std::string horizontal(int c0, int tc) {
  if (c0 == tc) return {};
  std::string best = csi_count(tc, 'G');
  std::string rel = tc > c0 ? csi_count(tc - c0, 'C') : csi_count(c0 - tc, 'D');
  if (rel.size() < best.size()) best = std::move(rel);
  // Backspaces: one byte per column, and they never wrap back a row.
  if (tc < c0 && static_cast<size_t>(c0 - tc) < best.size()) best = std::string(c0 - tc, '\b');
  return best;
}

// From a known position with no wrap pending: up or down, then across, or CUP.
std::string known_route(int r0, int c0, int tr, int tc) {
  if (r0 == tr && c0 == tc) return {};
  std::string best = cup(tr, tc);
  std::string rel = vertical(r0, tr) + horizontal(c0, tc);
  if (rel.size() < best.size()) best = std::move(rel);
  return best;
}

}  // namespace

Renderer::Renderer(const TerminalTraits& traits) : traits_(traits) {
  for (int c = 0; c < 16; ++c) fg_codes_[c] = foreground_parameter(traits.colors, c);
  for (int c = 0; c < 8; ++c) bg_codes_[c] = background_parameter(traits.colors, c);
}

Renderer::Need Renderer::need_of(const Cell& c) {
  Need n;
  n.pen.fg = static_cast<uint8_t>(c.fg & 15);
  n.pen.bg = static_cast<uint8_t>(c.bg & 7);
  n.pen.blink = (c.fg & 16) != 0;
  n.any_fg = c.ch == ' ';
  return n;
}

// Never uses bold, so brightness cannot depend on the terminal's
// bold-is-bright setting. SGR 39 and 49 are never needed: the default
// colours are only ever set by a reset.
std::string Renderer::sgr(Pen from, bool known, const Need& to, Pen& after) const {
  if (known && to.met_by(from)) {
    after = from;
    return {};
  }
  auto add = [](std::string& params, std::string_view code) {
    if (!params.empty()) params += ';';
    params += code;
  };
  const bool wants_fg = !to.any_fg && to.pen.fg != kDefaultColor;
  // A reset, written as an empty first parameter, then what `to` needs.
  Pen reset_pen;
  std::string reset;
  if (to.pen.blink) add(reset, "5");
  if (wants_fg) add(reset, fg_codes_[to.pen.fg]);
  if (to.pen.bg != kDefaultColor) add(reset, bg_codes_[to.pen.bg]);
  reset_pen.blink = to.pen.blink;
  if (wants_fg) reset_pen.fg = to.pen.fg;
  reset_pen.bg = to.pen.bg;
  std::string best = reset.empty() ? "\x1b[m" : "\x1b[;" + reset + "m";
  after = reset_pen;
  if (!known) return best;
  // The changes alone; on a tie they win, as they keep the foreground.
  Pen p = from;
  std::string delta;
  if (from.blink != to.pen.blink) add(delta, to.pen.blink ? "5" : "25");
  p.blink = to.pen.blink;
  if (!to.any_fg && from.fg != to.pen.fg) {
    if (to.pen.fg == kDefaultColor) return best;
    add(delta, fg_codes_[to.pen.fg]);
    p.fg = to.pen.fg;
  }
  if (from.bg != to.pen.bg) {
    if (to.pen.bg == kDefaultColor) return best;
    add(delta, bg_codes_[to.pen.bg]);
    p.bg = to.pen.bg;
  }
  if (delta.size() + 3 <= best.size()) {
    after = p;
    return "\x1b[" + delta + "m";
  }
  return best;
}

void Renderer::resize(int term_rows, int term_cols) {
  if (term_rows <= 0 || term_cols <= 0) {
    term_rows = kRows;
    term_cols = kCols;
  }
  term_rows_ = term_rows;
  term_cols_ = term_cols;
  layout_ = layout_for(term_rows, term_cols);
  invalid_ = true;
}

void Renderer::invalidate() {
  invalid_ = true;
}

void Renderer::draw(const Screen& screen, std::string& out) {
  if (invalid_) {
    invalid_ = false;
    clear_all(screen, out);
    if (!layout_.fits()) {
      repaint_notice(out);
      return;
    }
  }
  if (layout_.fits()) draw_cells(screen, out);
}

void Renderer::clear_all(const Screen& screen, std::string& out) {
  // Nothing is known about the terminal's pen or cursor here, so the SGR
  // starts with a reset.
  cur_ = Cursor::UNKNOWN;
  pen_known_ = false;
  const bool fills_window =
      layout_.fits() && term_rows_ == layout_.drawn_rows && term_cols_ == kCols;
  if (!layout_.fits() || !traits_.erase_in_color) {
    // The notice stands in the terminal's default colours; without erasing
    // in colour, so does whatever a clear leaves.
    out += "\x1b[m\x1b[2J";
    pen_ = Pen{};
    pen_known_ = true;
    shown_.fill(kDefaultBlank);
    if (layout_.fits() && !fills_window) paint_margin(out);
    return;
  }
  Cell blank = kMarginBlank;
  if (fills_window) {
    // Cleared straight to the commonest blank, those cells need nothing
    // more. Blanks count by background alone: their foreground shows not.
    int blanks[8] = {};
    for (int r = 1; r <= layout_.drawn_rows; ++r) {
      for (int c = 1; c <= kCols; ++c) {
        Cell p = plain(screen.at(r, c));
        if (erasable(p)) ++blanks[p.bg];
      }
    }
    int most = 0;
    for (int k = 1; k < 8; ++k) {
      if (blanks[k] > blanks[most]) most = k;
    }
    blank.bg = static_cast<uint8_t>(most);
  }
  append_sgr(need_of(blank), out);
  out += "\x1b[2J";
  shown_.fill(blank);
}

void Renderer::paint_margin(std::string& out) {
  append_sgr(need_of(kMarginBlank), out);
  const int first = layout_.row_off + 1;  // terminal rows of the screen
  const int last = layout_.row_off + layout_.drawn_rows;
  auto blanks = [&](int tr, int from, int to) {  // terminal columns, inclusive
    if (from > to) return;
    out += route(cur_, cur_row_, cur_col_, tr, from);
    out.append(static_cast<size_t>(to - from + 1), ' ');
    cur_row_ = tr;
    cur_ = to >= term_cols_ ? Cursor::EDGE : Cursor::KNOWN;
    cur_col_ = to >= term_cols_ ? term_cols_ : to + 1;
  };
  for (int tr = 1; tr <= term_rows_; ++tr) {
    if (tr < first || tr > last) {
      blanks(tr, 1, term_cols_);
    } else {
      blanks(tr, 1, layout_.col_off);
      blanks(tr, layout_.col_off + kCols + 1, term_cols_);
    }
  }
}

void Renderer::repaint_notice(std::string& out) {
  auto lines = too_small_notice(term_rows_, term_cols_);
  for (size_t i = 0; i < lines.size(); ++i) {
    out += cup(static_cast<int>(i) + 1, 1);
    out += lines[i];
  }
  cur_ = Cursor::UNKNOWN;
}

void Renderer::draw_cells(const Screen& screen, std::string& out) {
  static_assert(sizeof(Cell) == 3, "rows are compared as bytes");
  for (int r = 1; r <= layout_.drawn_rows; ++r) {
    // Most rows, and most cells, are unchanged and already in their
    // plainest form.
    if (std::memcmp(&shown(r, 1), &screen.at(r, 1), sizeof(Cell) * kCols) == 0) continue;
    for (int c = 1; c <= kCols;) {
      const Cell& raw = screen.at(r, c);
      if (shown(r, c) == raw) {
        ++c;
        continue;
      }
      Cell want = plain(raw);
      if (looks_same(shown(r, c), want)) {
        // Nothing to send; noted so that the row compares equal next time.
        shown(r, c) = want;
        ++c;
        continue;
      }
      if (traits_.erase_in_color && erasable(want)) {
        // The run of this blank from c, and the last cell in it that differs.
        int end = c, last = c;
        while (end < kCols && looks_same(plain(screen.at(r, end + 1)), want)) {
          ++end;
          if (!looks_same(shown(r, end), want)) last = end;
        }
        int next = 0;  // the next cell after the run to draw on this row
        for (int k = last + 1; k <= kCols && next == 0; ++k) {
          if (!looks_same(shown(r, k), plain(screen.at(r, k)))) next = k;
        }
        bool to_edge = end == kCols && layout_.col_off + kCols == term_cols_;
        if (try_erase(r, c, last, next, to_edge, want, out)) {
          c = last + 1;
          continue;
        }
      }
      move_to(r, c, want, out);
      append_sgr(need_of(want), out);
      append_glyph(want, out);
      shown(r, c) = want;
      ++c;
    }
  }
}

bool Renderer::try_erase(int row, int c, int last, int next, bool to_edge, const Cell& blank,
                         std::string& out) {
  int tr = row + layout_.row_off;
  const int col_off = layout_.col_off;
  std::string erase = to_edge ? std::string("\x1b[K") : csi_count(last - c + 1, 'X');
  // Writing the blanks leaves the cursor after them; erasing leaves it on
  // the first, to be moved on to the next cell to draw.
  size_t write_cost = static_cast<size_t>(last - c + 1);
  size_t erase_cost = erase.size();
  if (next != 0) {
    write_cost += route(Cursor::KNOWN, tr, last + 1 + col_off, tr, next + col_off).size();
    erase_cost += route(Cursor::KNOWN, tr, c + col_off, tr, next + col_off).size();
  }
  if (erase_cost >= write_cost) return false;
  move_to(row, c, blank, out);
  // Erased cells take the pen's background, and on some consoles its blink,
  // which is off for an erasable blank.
  append_sgr(need_of(blank), out);
  out += erase;
  for (int k = c, stop = to_edge ? kCols : last; k <= stop; ++k) shown(row, k) = blank;
  return true;
}

std::string Renderer::route(Cursor from, int r0, int c0, int tr, int tc) const {
  if (from == Cursor::KNOWN && r0 == tr && c0 == tc) return {};
  std::string best = cup(tr, tc);
  if (from == Cursor::UNKNOWN) return best;
  auto consider = [&best](std::string s) {
    if (s.size() < best.size()) best = std::move(s);
  };
  if (from == Cursor::KNOWN) consider(known_route(r0, c0, tr, tc));
  // CR goes to column 1 of the row and drops a pending wrap; LF after it
  // goes one row down (it could only scroll from the last row).
  consider("\r" + known_route(r0, 1, tr, tc));
  if (tr > r0) consider("\r\n" + known_route(r0 + 1, 1, tr, tc));
  // CHA is absolute across, so it too is safe after the last column.
  if (from == Cursor::EDGE) consider(csi_count(tc, 'G') + vertical(r0, tr));
  return best;
}

void Renderer::move_to(int row, int col, const Cell& want, std::string& out) {
  const int col_off = layout_.col_off;
  int tr = row + layout_.row_off;
  int tc = col + col_off;
  if (cur_ == Cursor::KNOWN && cur_row_ == tr && cur_col_ == tc) return;
  std::string best = route(cur_, cur_row_, cur_col_, tr, tc);
  // Over a short gap of unchanged cells, sending them again (in their own
  // colours) can cost less than the move plus a colour change.
  int first = cur_col_ - col_off;
  if (cur_ == Cursor::KNOWN && cur_row_ == tr && tc > cur_col_ && tc - cur_col_ <= kMaxGapRewrite &&
      first >= 1) {
    std::string gap;
    Pen p = pen_;
    bool known = pen_known_;
    bool possible = true;
    for (int k = first; k < col && possible; ++k) {
      const Cell& cell = shown(row, k);
      possible = cell != kDefaultBlank;
      gap += sgr(p, known, need_of(cell), p);
      known = true;
      gap += cp437_utf8(cell.ch);
    }
    Pen after;
    size_t gap_cost = gap.size() + sgr(p, true, need_of(want), after).size();
    size_t move_cost = best.size() + sgr(pen_, pen_known_, need_of(want), after).size();
    if (possible && gap_cost < move_cost) {
      out += gap;
      pen_ = p;
      pen_known_ = true;
      cur_col_ = tc;
      return;
    }
  }
  out += best;
  cur_ = Cursor::KNOWN;
  cur_row_ = tr;
  cur_col_ = tc;
}

void Renderer::append_sgr(const Need& to, std::string& out) {
  out += sgr(pen_, pen_known_, to, pen_);
  pen_known_ = true;
}

void Renderer::append_glyph(const Cell& c, std::string& out) {
  out += cp437_utf8(c.ch);
  // In the last column the cursor stays put (autowrap off) or waits to wrap
  // (autowrap on); either way only a move absolute across is safe next.
  if (cur_col_ >= term_cols_) {
    cur_ = Cursor::EDGE;
  } else {
    ++cur_col_;
  }
}

}  // namespace vx
