// The renderer: a diff of the screen model against what the terminal shows,
// sent as few escape sequences and glyphs as it can manage.
#include "console/renderer.h"

#include <string_view>
#include <vector>

#include "console/cp437.h"

namespace vx {
namespace {

// PC text colour 0-7 (black, blue, green, cyan, red, magenta, brown, grey)
// to the ANSI colour index showing it.
constexpr uint8_t kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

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

Renderer::Pen Renderer::pen_of(const Cell& c) {
  int f = c.fg & 15;
  Pen p;
  p.fg = static_cast<uint8_t>(f < 8 ? 30 + kAnsi[f] : 90 + kAnsi[f - 8]);
  p.bg = static_cast<uint8_t>(40 + kAnsi[c.bg & 7]);
  p.blink = (c.fg & 16) != 0;
  return p;
}

// Never uses bold, so brightness cannot depend on the terminal's
// bold-is-bright setting.
std::string Renderer::sgr(const Pen& from, bool known, const Pen& to) {
  if (known && from == to) return {};
  std::string full = "0";
  if (to.blink) full += ";5";
  if (to.fg != 39) full += ";" + std::to_string(to.fg);
  if (to.bg != 49) full += ";" + std::to_string(to.bg);
  std::string params = full;
  if (known) {
    std::string delta;
    auto add = [&delta](int code) {
      if (!delta.empty()) delta += ';';
      delta += std::to_string(code);
    };
    if (from.blink != to.blink) add(to.blink ? 5 : 25);
    if (from.fg != to.fg) add(to.fg);
    if (from.bg != to.bg) add(to.bg);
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
    // Nothing is known about the terminal's pen or cursor here; the reset
    // comes before the clear so that the area outside the screen gets the
    // terminal's default colours.
    out += "\x1b[m\x1b[2J";
    pen_ = Pen{};
    pen_known_ = true;
    cur_known_ = false;
    invalid_ = false;
    if (drawn_rows_ == 0) {
      repaint_notice(out);
    } else {
      draw_cells(screen, true, out);
    }
    return;
  }
  if (drawn_rows_ != 0) draw_cells(screen, false, out);
}

void Renderer::repaint_notice(std::string& out) {
  std::string text = "Veltranox needs a window of at least 80x24; this one is " +
                     std::to_string(term_cols_) + "x" + std::to_string(term_rows_) + ".";
  auto lines = wrap_words(text, term_cols_, term_rows_);
  for (size_t i = 0; i < lines.size(); ++i) {
    out += cup(static_cast<int>(i) + 1, 1);
    out += lines[i];
  }
  cur_known_ = false;
}

void Renderer::draw_cells(const Screen& screen, bool all, std::string& out) {
  for (int r = 1; r <= drawn_rows_; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      Cell want = plain(screen.at(r, c));
      Cell& have = shown(r, c);
      if (!all && have == want) continue;
      move_to(r, c, want, out);
      append_sgr(pen_of(want), out);
      append_glyph(want, out);
      have = want;
    }
  }
}

void Renderer::move_to(int row, int col, const Cell& want, std::string& out) {
  int tr = row + row_off_;
  int tc = col + col_off_;
  if (cur_known_ && cur_row_ == tr && cur_col_ == tc) return;
  std::string best = cup(tr, tc);
  if (cur_known_) {
    auto consider = [&best](std::string s) {
      if (s.size() < best.size()) best = std::move(s);
    };
    if (cur_row_ == tr) {
      consider(csi_count(tc, 'G'));
      consider(tc > cur_col_ ? csi_count(tc - cur_col_, 'C') : csi_count(cur_col_ - tc, 'D'));
    } else if (cur_col_ == tc) {
      consider(tr > cur_row_ ? csi_count(tr - cur_row_, 'B') : csi_count(cur_row_ - tr, 'A'));
    }
    // Over a short gap of unchanged cells, sending them again (in their own
    // colours) can cost less than the move plus a colour change.
    int first = cur_col_ - col_off_;
    if (cur_row_ == tr && tc > cur_col_ && tc - cur_col_ <= kMaxGapRewrite && first >= 1) {
      std::string gap;
      Pen p = pen_;
      bool known = pen_known_;
      for (int k = first; k < col; ++k) {
        const Cell& cell = shown(row, k);
        gap += sgr(p, known, pen_of(cell));
        p = pen_of(cell);
        known = true;
        gap += cp437_utf8(cell.ch);
      }
      size_t gap_cost = gap.size() + sgr(p, true, pen_of(want)).size();
      size_t move_cost = best.size() + sgr(pen_, pen_known_, pen_of(want)).size();
      if (gap_cost < move_cost) {
        out += gap;
        pen_ = p;
        pen_known_ = true;
        cur_col_ = tc;
        return;
      }
    }
  }
  out += best;
  cur_row_ = tr;
  cur_col_ = tc;
  cur_known_ = true;
}

void Renderer::append_sgr(const Pen& to, std::string& out) {
  out += sgr(pen_, pen_known_, to);
  pen_ = to;
  pen_known_ = true;
}

void Renderer::append_glyph(const Cell& c, std::string& out) {
  out += cp437_utf8(c.ch);
  // In the last column the cursor stays put (autowrap off) or waits to wrap
  // (autowrap on); either way only an absolute move is safe next.
  if (cur_col_ >= term_cols_) {
    cur_known_ = false;
  } else {
    ++cur_col_;
  }
}

}  // namespace vx
