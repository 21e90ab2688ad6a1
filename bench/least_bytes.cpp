// The least bytes of a change of screen, by a greedy walk over its cells.
#include "bench/least_bytes.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace vx::bench {
namespace {

using test::TermColor;

size_t digits(int n) {
  return std::to_string(n).size();
}

// CSI n <final>, a count of 1 left out.
size_t csi_count(int n) {
  return 3 + (n == 1 ? 0 : digits(n));
}

size_t cup(int r, int c) {
  return 3 + (r == 1 && c == 1 ? 0 : digits(r)) + (c == 1 ? 0 : 1 + digits(c));
}

size_t vertical(int r0, int r) {
  return r0 == r ? 0 : csi_count(std::abs(r - r0));
}

size_t horizontal(int c0, int c) {
  if (c0 == c) return 0;
  size_t best = std::min(csi_count(c), csi_count(std::abs(c - c0)));  // CHA, CUF or CUB
  if (c < c0) best = std::min(best, static_cast<size_t>(c0 - c));     // backspaces
  return best;
}

size_t move_cost(bool known, int r0, int c0, int r, int c) {
  if (known && r0 == r && c0 == c) return 0;
  size_t best = cup(r, c);
  if (!known) return best;
  best = std::min(best, vertical(r0, r) + horizontal(c0, c));
  best = std::min(best, 1 + vertical(r0, r) + horizontal(1, c));                  // CR
  if (r > r0) best = std::min(best, 2 + vertical(r0 + 1, r) + horizontal(1, c));  // CR LF
  return best;
}

// The SGR parameters of a colour.
std::string code(const TermColor& c, bool fg) {
  switch (c.kind) {
    case TermColor::Kind::DEFAULT:
      return fg ? "39" : "49";
    case TermColor::Kind::INDEXED:
      if (c.index < 8) return (fg ? "3" : "4") + std::to_string(c.index);
      if (c.index < 16) return (fg ? "9" : "10") + std::to_string(c.index - 8);
      return (fg ? "38;5;" : "48;5;") + std::to_string(c.index);
    case TermColor::Kind::RGB:
      return (fg ? "38;2;" : "48;2;") + std::to_string(c.r) + ";" + std::to_string(c.g) + ";" +
             std::to_string(c.b);
  }
  return {};
}

struct Pen {
  TermColor fg, bg;
  bool blink = false;
  bool other = false;  // bold, underline or reverse: only a reset takes them off
};

struct Need {
  Pen pen;
  bool any_fg = false;
  bool met_by(const Pen& p) const {
    return !p.other && p.bg == pen.bg && p.blink == pen.blink && (any_fg || p.fg == pen.fg);
  }
};

Pen pen_of(const TerminalState& s) {
  Pen p;
  p.fg = s.pen.fg;
  p.bg = s.pen.bg;
  p.blink = s.pen.blink;
  p.other = s.pen.bold || s.pen.underline || s.pen.reverse;
  return p;
}

Need need_of(const Snapshot::Cell& c) {
  Need n;
  n.pen.fg = c.fg;
  n.pen.bg = c.bg;
  n.pen.blink = c.blink;
  n.pen.other = c.bold || c.underline || c.reverse;
  n.any_fg = c.ch == U' ';
  return n;
}

std::string joined(const std::vector<std::string>& ps) {
  std::string s;
  for (const auto& p : ps) {
    if (!s.empty()) s += ';';
    s += p;
  }
  return s;
}

// An SGR that gives a pen meeting what a cell needs: its bytes and the pen.
struct Choice {
  size_t bytes;
  Pen pen;
};

// The ways to meet `to`: the changes alone (nothing at all if the pen meets
// it already) or a reset and what is needed; for a blank, whose foreground
// is free, also either of them setting `hint`, the foreground of the next
// glyph to draw.
std::vector<Choice> sgr_choices(const Pen& pen, bool known, const Need& to, const TermColor* hint) {
  std::vector<Choice> out;
  std::vector<const TermColor*> fgs;
  if (to.any_fg) {
    fgs.push_back(nullptr);
    if (hint) fgs.push_back(hint);
  } else {
    fgs.push_back(&to.pen.fg);
  }
  for (const TermColor* fg : fgs) {
    // A reset, written as an empty first parameter, then what is needed.
    std::vector<std::string> reset;
    Pen p;
    if (to.pen.blink) reset.push_back("5");
    if (fg && *fg != TermColor::default_color()) reset.push_back(code(*fg, true));
    if (to.pen.bg != TermColor::default_color()) reset.push_back(code(to.pen.bg, false));
    if (fg) p.fg = *fg;
    p.bg = to.pen.bg;
    p.blink = to.pen.blink;
    out.push_back({reset.empty() ? 3 : 4 + joined(reset).size(), p});
    if (!known || pen.other || to.pen.other) continue;
    std::vector<std::string> delta;
    p = pen;
    if (p.blink != to.pen.blink) delta.push_back(to.pen.blink ? "5" : "25");
    if (fg && p.fg != *fg) delta.push_back(code(*fg, true));
    if (p.bg != to.pen.bg) delta.push_back(code(to.pen.bg, false));
    if (fg) p.fg = *fg;
    p.bg = to.pen.bg;
    p.blink = to.pen.blink;
    out.push_back({delta.empty() ? 0 : 3 + joined(delta).size(), p});
  }
  return out;
}

size_t glyph_bytes(char32_t c) {
  return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

bool erasable(const Snapshot::Cell& c) {
  return c.ch == U' ' && !c.blink && !c.bold && !c.underline && !c.reverse;
}

bool same_pen(const Pen& a, const Pen& b) {
  return a.fg == b.fg && a.bg == b.bg && a.blink == b.blink && a.other == b.other;
}

// The terminal after some of the changes, and what they cost.
struct State {
  Pen pen;
  bool pen_known = false, cur_known = false;
  int r = 1, c = 1;
  size_t cost = 0;
  bool same_place(const State& o) const {
    return pen_known == o.pen_known && cur_known == o.cur_known && r == o.r && c == o.c &&
           (!pen_known || same_pen(pen, o.pen));
  }
};

// The cheapest way through the changed cells in reading order, over the
// few terminal states (pen, cursor) worth keeping after each.
size_t walk(const Snapshot& before, const TerminalState& start, const Snapshot& after) {
  constexpr size_t kKept = 24;  // states kept per cell
  const int cols = after.cols;
  auto at = [&](const Snapshot& s, int r, int c) -> const Snapshot::Cell& {
    return s.cells[static_cast<size_t>((r - 1) * cols + (c - 1))];
  };
  std::vector<std::pair<int, int>> cells;
  for (int r = 1; r <= after.rows; ++r) {
    for (int c = 1; c <= cols; ++c) {
      if (!(at(before, r, c) == at(after, r, c))) cells.emplace_back(r, c);
    }
  }
  const size_t n = cells.size();
  // The foreground of the next glyph to draw after each changed cell.
  std::vector<const TermColor*> hint(n + 1, nullptr);
  for (size_t i = n; i-- > 1;) {
    const Snapshot::Cell& cell = at(after, cells[i].first, cells[i].second);
    hint[i - 1] = cell.ch != U' ' ? &cell.fg : hint[i];
  }
  // The last changed cell that the run of the same blank from each reaches.
  // Whether that run goes on to the right edge, where EL erases it all.
  std::vector<size_t> run_end(n, 0);
  std::vector<bool> to_edge(n, false);
  for (size_t i = 0; i < n; ++i) {
    run_end[i] = i;
    const auto [r, c] = cells[i];
    const Snapshot::Cell& blank = at(after, r, c);
    if (!erasable(blank)) continue;
    int k = c + 1;
    for (; k <= cols && at(after, r, k) == blank; ++k) {
      if (run_end[i] + 1 < n && cells[run_end[i] + 1] == std::pair{r, k}) ++run_end[i];
    }
    to_edge[i] = k > cols;
  }
  std::vector<std::vector<State>> dp(n + 1);
  State first;
  first.pen = pen_of(start);
  first.pen_known = start.pen_known;
  first.cur_known = start.cursor_known;
  first.r = start.row;
  first.c = start.col;
  dp[0].push_back(first);
  auto offer = [&](size_t i, const State& s) {
    for (State& o : dp[i]) {
      if (o.same_place(s)) {
        if (s.cost < o.cost) o = s;
        return;
      }
    }
    dp[i].push_back(s);
  };
  for (size_t i = 0; i < n; ++i) {
    auto& here = dp[i];
    std::sort(here.begin(), here.end(), [](auto& a, auto& b) { return a.cost < b.cost; });
    if (here.size() > kKept) here.resize(kKept);
    const auto [r, c] = cells[i];
    const Snapshot::Cell& want = at(after, r, c);
    const Need need = need_of(want);
    for (const State& st : here) {
      // Placing: a move, or the few unchanged cells before it sent again.
      std::vector<State> placed;
      State moved = st;
      moved.cost += move_cost(st.cur_known, st.r, st.c, r, c);
      placed.push_back(moved);
      if (st.cur_known && st.r == r && c > st.c && c - st.c <= 4) {
        State g = st;
        for (int k = st.c; k < c; ++k) {
          const Snapshot::Cell& cell = at(after, r, k);
          auto options = sgr_choices(g.pen, g.pen_known, need_of(cell), nullptr);
          auto best = std::min_element(options.begin(), options.end(),
                                       [](auto& a, auto& b) { return a.bytes < b.bytes; });
          g.cost += best->bytes + glyph_bytes(cell.ch);
          g.pen = best->pen;
          g.pen_known = true;
        }
        placed.push_back(g);
      }
      for (const State& p : placed) {
        for (const Choice& ch : sgr_choices(p.pen, p.pen_known, need, hint[i])) {
          State s = p;
          s.cost += ch.bytes;
          s.pen = ch.pen;
          s.pen_known = s.cur_known = true;
          s.r = r;
          s.c = c;
          // After a glyph in the last column the cursor stays (autowrap off).
          State wrote = s;
          wrote.c = std::min(c + 1, cols);
          wrote.cost += glyph_bytes(want.ch);
          offer(i + 1, wrote);
          if (!erasable(want)) continue;
          // A run of this blank, to each of its changed cells: erased (ECH,
          // the cursor stays) or written out.
          for (size_t j = i + 1; j <= run_end[i]; ++j) {
            int len = cells[j].second - c + 1;
            State erased = s;
            erased.cost += csi_count(len);
            offer(j + 1, erased);
            State written = s;
            written.cost += static_cast<size_t>(len);
            written.c = std::min(cells[j].second + 1, cols);
            offer(j + 1, written);
          }
          State erased = s;
          erased.cost += csi_count(1);
          offer(i + 1, erased);
          if (to_edge[i]) {
            State cleared = s;
            cleared.cost += 3;  // EL
            offer(run_end[i] + 1, cleared);
          }
        }
      }
    }
    here.clear();
    here.shrink_to_fit();
  }
  size_t best = SIZE_MAX;
  for (const State& s : dp[n]) best = std::min(best, s.cost);
  return best == SIZE_MAX ? 0 : best;
}

}  // namespace

TerminalState state_of(const test::Emulator& emu) {
  TerminalState s;
  s.pen_known = s.cursor_known = true;
  s.pen = emu.pen();
  auto [r, c] = emu.cursor();
  s.row = r;
  s.col = c;
  return s;
}

size_t least_bytes(const Snapshot& before, const TerminalState& state, const Snapshot& after) {
  if (after.cells.size() != before.cells.size() || after.cells.empty()) return 0;
  size_t best = walk(before, state, after);
  // Or a clear in the colours of the commonest blank first.
  std::vector<std::pair<TermColor, int>> blanks;
  for (const Snapshot::Cell& c : after.cells) {
    if (!erasable(c)) continue;
    auto it = std::find_if(blanks.begin(), blanks.end(), [&](auto& b) { return b.first == c.bg; });
    if (it == blanks.end()) {
      blanks.emplace_back(c.bg, 1);
    } else {
      ++it->second;
    }
  }
  if (blanks.empty()) return best;
  auto most = std::max_element(blanks.begin(), blanks.end(),
                               [](auto& a, auto& b) { return a.second < b.second; });
  Snapshot cleared = after;
  Snapshot::Cell blank;
  blank.bg = most->first;
  std::fill(cleared.cells.begin(), cleared.cells.end(), blank);
  Need need;
  need.pen.bg = blank.bg;
  need.any_fg = true;
  auto options = sgr_choices(pen_of(state), state.pen_known, need, nullptr);
  auto cheapest = std::min_element(options.begin(), options.end(),
                                   [](auto& a, auto& b) { return a.bytes < b.bytes; });
  const Pen pen = cheapest->pen;
  size_t clear = cheapest->bytes + 4;  // and ED 2
  // ED leaves the cursor where it was.
  TerminalState after_clear = state;
  after_clear.pen_known = true;
  after_clear.pen = test::TermCell{};
  after_clear.pen.fg = pen.fg;
  after_clear.pen.bg = pen.bg;
  after_clear.pen.blink = pen.blink;
  size_t rest = walk(cleared, after_clear, after);
  return std::min(best, clear + rest);
}

}  // namespace vx::bench
