// The renderer: a diff of the screen model against what the terminal shows,
// sent as few escape sequences and glyphs as it can manage.
#include "backends/vt/renderer.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "backends/vt/colour_codes.h"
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

// A cell in its plainest form, so that cells that look the same compare
// equal: bytes 0, 32 and 255 are all a blank, backgrounds 8-15 paint as 0-7.
Cell plain(Cell c) {
  if (cp437_unicode(c.ch) == U' ') c.ch = ' ';
  c.fg &= 31;
  c.bg &= 7;
  return c;
}

// What a cell cleared in the terminal's default colours shows. No plain cell
// equals it, so whatever lies over such cells gets drawn.
constexpr Cell kDefaultBlank{' ', 0, 0xff};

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

std::vector<std::string> wrap_words(std::string_view text, int width, int max_lines) {
  std::vector<std::string> lines;
  std::string line;
  size_t i = 0;
  while (i < text.size() && static_cast<int>(lines.size()) < max_lines) {
    size_t end = text.find(' ', i);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(i, end - i);
    i = end + 1;
    while (!word.empty()) {
      int room = width - static_cast<int>(line.size()) - (line.empty() ? 0 : 1);
      if (static_cast<int>(word.size()) <= room) {
        if (!line.empty()) line += ' ';
        line += word;
        word = {};
      } else if (!line.empty()) {
        lines.push_back(std::move(line));
        line.clear();
      } else {
        // A word wider than the window is cut.
        lines.emplace_back(word.substr(0, width));
        word.remove_prefix(width);
      }
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  if (static_cast<int>(lines.size()) > max_lines) lines.resize(max_lines);
  return lines;
}

}  // namespace

Renderer::Renderer(const TerminalTraits& traits) : traits_(traits) {
  for (int c = 0; c < 16; ++c) fg_codes_[c] = foreground_parameter(traits.colours, c);
  for (int c = 0; c < 8; ++c) bg_codes_[c] = background_parameter(traits.colours, c);
}

Renderer::Pen Renderer::pen_of(const Cell& c) {
  Pen p;
  p.fg = static_cast<uint8_t>(c.fg & 15);
  p.bg = static_cast<uint8_t>(c.bg & 7);
  p.blink = (c.fg & 16) != 0;
  return p;
}

// Never uses bold, so brightness cannot depend on the terminal's
// bold-is-bright setting.
std::string Renderer::sgr(const Pen& from, bool known, const Pen& to) const {
  if (known && from == to) return {};
  auto fg = [this](const Pen& p) -> std::string_view {
    return p.fg == kDefaultColour ? "39" : std::string_view(fg_codes_[p.fg]);
  };
  auto bg = [this](const Pen& p) -> std::string_view {
    return p.bg == kDefaultColour ? "49" : std::string_view(bg_codes_[p.bg]);
  };
  std::string full = "0";
  if (to.blink) full += ";5";
  if (to.fg != kDefaultColour) (full += ';') += fg(to);
  if (to.bg != kDefaultColour) (full += ';') += bg(to);
  std::string params = full;
  if (known) {
    std::string delta;
    auto add = [&delta](std::string_view code) {
      if (!delta.empty()) delta += ';';
      delta += code;
    };
    if (from.blink != to.blink) add(to.blink ? "5" : "25");
    if (from.fg != to.fg) add(fg(to));
    if (from.bg != to.bg) add(bg(to));
    if (delta.size() < full.size()) params = delta;
  }
  if (params == "0") params.clear();
  return "\x1b[" + params + "m";
}

void Renderer::resize(int term_rows, int term_cols) {
  if (term_rows <= 0 || term_cols <= 0) {
    term_rows = kRows;
    term_cols = kCols;
  }
  term_rows_ = term_rows;
  term_cols_ = term_cols;
  if (term_cols < kCols || term_rows < kScrollRows) {
    drawn_rows_ = 0;
    row_off_ = col_off_ = 0;
  } else {
    // A 24-row window is the common default; row 25 is never written by the
    // program, so it is simply left off there.
    drawn_rows_ = term_rows == kScrollRows ? kScrollRows : kRows;
    row_off_ = (term_rows - drawn_rows_) / 2;
    col_off_ = (term_cols - kCols) / 2;
  }
  invalid_ = true;
}

void Renderer::invalidate() {
  invalid_ = true;
}

void Renderer::draw(const Screen& screen, std::string& out) {
  if (invalid_) {
    invalid_ = false;
    cur_ = Cursor::UNKNOWN;
    bool fills_window = drawn_rows_ != 0 && term_rows_ == drawn_rows_ && term_cols_ == kCols;
    // The commonest erasable blank, by foreground (0-15) and background.
    int blanks[16 * 8] = {};
    if (traits_.erase_in_colour && fills_window) {
      for (int r = 1; r <= drawn_rows_; ++r) {
        for (int c = 1; c <= kCols; ++c) {
          Cell p = plain(screen.at(r, c));
          if (erasable(p)) ++blanks[p.fg * 8 + p.bg];
        }
      }
    }
    int most = 0;
    for (int k = 1; k < 16 * 8; ++k) {
      if (blanks[k] > blanks[most]) most = k;
    }
    // Nothing is known about the terminal's pen or cursor here, so the SGR
    // starts with a reset.
    if (blanks[most] > 0) {
      // Cleared straight to the commonest blank, those cells need nothing
      // more.
      Cell blank{' ', static_cast<uint8_t>(most / 8), static_cast<uint8_t>(most % 8)};
      Pen p = pen_of(blank);
      out += sgr(Pen{}, false, p);
      out += "\x1b[2J";
      pen_ = p;
      shown_.fill(blank);
    } else {
      // The area around the screen gets the terminal's default colours.
      out += "\x1b[m\x1b[2J";
      pen_ = Pen{};
      shown_.fill(kDefaultBlank);
    }
    pen_known_ = true;
    if (drawn_rows_ == 0) {
      repaint_notice(out);
      return;
    }
  }
  if (drawn_rows_ != 0) draw_cells(screen, out);
}

void Renderer::repaint_notice(std::string& out) {
  std::string text = "Veltranox needs a window of at least 80x24; this one is " +
                     std::to_string(term_cols_) + "x" + std::to_string(term_rows_) + ".";
  auto lines = wrap_words(text, term_cols_, term_rows_);
  for (size_t i = 0; i < lines.size(); ++i) {
    out += cup(static_cast<int>(i) + 1, 1);
    out += lines[i];
  }
  cur_ = Cursor::UNKNOWN;
}

void Renderer::draw_cells(const Screen& screen, std::string& out) {
  static_assert(sizeof(Cell) == 3, "rows are compared as bytes");
  for (int r = 1; r <= drawn_rows_; ++r) {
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
      if (shown(r, c) == want) {
        ++c;
        continue;
      }
      if (traits_.erase_in_colour && erasable(want)) {
        // The run of this blank from c, and the last cell in it that differs.
        int end = c, last = c;
        while (end < kCols && plain(screen.at(r, end + 1)) == want) {
          ++end;
          if (shown(r, end) != want) last = end;
        }
        int next = 0;  // the next cell after the run to draw on this row
        for (int k = last + 1; k <= kCols && next == 0; ++k) {
          if (shown(r, k) != plain(screen.at(r, k))) next = k;
        }
        bool to_edge = end == kCols && col_off_ + kCols == term_cols_;
        if (try_erase(r, c, last, next, to_edge, want, out)) {
          c = last + 1;
          continue;
        }
      }
      move_to(r, c, want, out);
      append_sgr(pen_of(want), out);
      append_glyph(want, out);
      shown(r, c) = want;
      ++c;
    }
  }
}

bool Renderer::try_erase(int row, int c, int last, int next, bool to_edge, const Cell& blank,
                         std::string& out) {
  int tr = row + row_off_;
  std::string erase = to_edge ? std::string("\x1b[K") : csi_count(last - c + 1, 'X');
  // Writing the blanks leaves the cursor after them; erasing leaves it on
  // the first, to be moved on to the next cell to draw.
  size_t write_cost = static_cast<size_t>(last - c + 1);
  size_t erase_cost = erase.size();
  if (next != 0) {
    write_cost += route(Cursor::KNOWN, tr, last + 1 + col_off_, tr, next + col_off_).size();
    erase_cost += route(Cursor::KNOWN, tr, c + col_off_, tr, next + col_off_).size();
  }
  if (erase_cost >= write_cost) return false;
  move_to(row, c, blank, out);
  // Erased cells take the pen's background, and on some consoles its blink,
  // which is off for an erasable blank.
  append_sgr(pen_of(blank), out);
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
  int tr = row + row_off_;
  int tc = col + col_off_;
  if (cur_ == Cursor::KNOWN && cur_row_ == tr && cur_col_ == tc) return;
  std::string best = route(cur_, cur_row_, cur_col_, tr, tc);
  // Over a short gap of unchanged cells, sending them again (in their own
  // colours) can cost less than the move plus a colour change.
  int first = cur_col_ - col_off_;
  if (cur_ == Cursor::KNOWN && cur_row_ == tr && tc > cur_col_ && tc - cur_col_ <= kMaxGapRewrite &&
      first >= 1) {
    std::string gap;
    Pen p = pen_;
    bool known = pen_known_;
    bool possible = true;
    for (int k = first; k < col && possible; ++k) {
      const Cell& cell = shown(row, k);
      possible = cell != kDefaultBlank;
      Pen cp = pen_of(cell);
      gap += sgr(p, known, cp);
      p = cp;
      known = true;
      gap += cp437_utf8(cell.ch);
    }
    size_t gap_cost = gap.size() + sgr(p, true, pen_of(want)).size();
    size_t move_cost = best.size() + sgr(pen_, pen_known_, pen_of(want)).size();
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

void Renderer::append_sgr(const Pen& to, std::string& out) {
  out += sgr(pen_, pen_known_, to);
  pen_ = to;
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
