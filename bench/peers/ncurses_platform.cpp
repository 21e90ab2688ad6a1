// The ncurses peer: the screen model copied cell by cell into stdscr with
// colour pairs and A_BLINK, refreshed only when the program is about to wait,
// and keys read with keypad on so that function keys come as KEY_F(n).
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include "bench/peers/ncurses_platform.h"

#include <curses.h>
#include <time.h>

#include <algorithm>
#include <clocale>
#include <optional>

#include "backends/vt/color_codes.h"
#include "console/cp437.h"
#include "console/palette.h"

namespace vx::bench {
namespace {

// PC text colour 0-7 (black, blue, green, cyan, red, magenta, brown, grey)
// to the curses colour showing it.
constexpr short kCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                              COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The pair for foreground f (0-15) on background b (0-7); pair 0 is the
// terminal's default colours and stays unused.
int pair_number(int f, int b) {
  return 1 + f * 8 + b;
}

std::optional<KeyPress> function_key(int n) {
  // Plain, Shift, Ctrl and Alt F1-F10 as ncurses numbers them for xterm:
  // F13-F22, F25-F34, F49-F58.
  if (n >= 1 && n <= 10) return KeyPress::extended(static_cast<uint8_t>(scan::kF1 + n - 1));
  if (n == 11) return KeyPress::extended(scan::kF11);
  if (n == 12) return KeyPress::extended(scan::kF12);
  if (n >= 13 && n <= 22) return KeyPress::extended(static_cast<uint8_t>(scan::kShiftF1 + n - 13));
  if (n >= 25 && n <= 34) return KeyPress::extended(static_cast<uint8_t>(scan::kCtrlF1 + n - 25));
  if (n >= 49 && n <= 58) return KeyPress::extended(static_cast<uint8_t>(scan::kAltF1 + n - 49));
  return std::nullopt;
}

std::optional<KeyPress> key_code(wint_t code) {
  if (code >= static_cast<wint_t>(KEY_F0) && code <= static_cast<wint_t>(KEY_F(63))) {
    return function_key(static_cast<int>(code - KEY_F0));
  }
  switch (code) {
    case KEY_LEFT:
      return KeyPress::extended(scan::kLeft);
    case KEY_RIGHT:
      return KeyPress::extended(scan::kRight);
    case KEY_UP:
      return KeyPress::extended(scan::kUp);
    case KEY_DOWN:
      return KeyPress::extended(scan::kDown);
    case KEY_HOME:
      return KeyPress::extended(scan::kHome);
    case KEY_END:
      return KeyPress::extended(scan::kEnd);
    case KEY_PPAGE:
      return KeyPress::extended(scan::kPgUp);
    case KEY_NPAGE:
      return KeyPress::extended(scan::kPgDn);
    case KEY_IC:
      return KeyPress::extended(scan::kInsert);
    case KEY_DC:
      return KeyPress::extended(scan::kDelete);
    case KEY_BACKSPACE:
      return KeyPress::character(kBackspace);
    case KEY_ENTER:
      return KeyPress::character(kEnter);
    default:
      return std::nullopt;  // KEY_RESIZE and keys the program has no use for
  }
}

std::optional<KeyPress> character(wint_t wc) {
  if (wc == 0x7f || wc == 0x08) return KeyPress::character(kBackspace);
  if (wc == '\r' || wc == '\n') return KeyPress::character(kEnter);
  if (wc < 0x20) return KeyPress::character(static_cast<uint8_t>(wc));
  if (auto b = cp437_from_unicode(static_cast<char32_t>(wc))) return KeyPress::character(*b);
  return std::nullopt;
}

// One result of wget_wch as the program's key, if it is one.
std::optional<KeyPress> to_key(int got, wint_t wc) {
  if (got == KEY_CODE_YES) return key_code(wc);
  if (got == OK) return character(wc);
  return std::nullopt;
}

}  // namespace

NcursesPlatform::NcursesPlatform(Colors colors) {
  std::setlocale(LC_ALL, "");  // UTF-8 output of the code page 437 glyphs
  initscr();
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  // The hardware cursor stays hidden, so ncurses need not park it anywhere.
  leaveok(stdscr, TRUE);
  curs_set(0);
  start_color();
  bright_by_bold_ = COLORS < 16;
  const bool cube = colors == Colors::CUBE256 && COLORS >= 256;
  auto nearest = [](int c) { return static_cast<short>(nearest_fixed_256(kClassicPalette[c])); };
  for (int f = 0; f < 16; ++f) {
    for (int b = 0; b < 8; ++b) {
      short fg = static_cast<short>(bright_by_bold_ || f < 8 ? kCurses[f & 7] : 8 + kCurses[f - 8]);
      short bg = kCurses[b];
      if (cube) {
        fg = nearest(f);
        bg = nearest(b);
      }
      init_pair(static_cast<short>(pair_number(f, b)), fg, bg);
    }
  }
}

NcursesPlatform::~NcursesPlatform() {
  if (!ended_) endwin();
}

int64_t NcursesPlatform::now_ms() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1'000'000;
}

int NcursesPlatform::pair_of(const Cell& c) {
  return pair_number(c.fg & 15, c.bg & 7);
}

void NcursesPlatform::present(const Screen& screen) {
  int rows = std::min(kRows, LINES);
  int cols = std::min(kCols, COLS);
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= cols; ++c) {
      const Cell& want = screen.at(r, c);
      Cell& had = copied_[(r - 1) * kCols + (c - 1)];
      if (copied_valid_ && had == want) continue;
      attr_t attrs = A_NORMAL;
      if (want.fg & 16) attrs |= A_BLINK;
      if (bright_by_bold_ && (want.fg & 8)) attrs |= A_BOLD;
      wchar_t text[2] = {static_cast<wchar_t>(cp437_unicode(want.ch)), L'\0'};
      cchar_t cell;
      setcchar(&cell, text, attrs, static_cast<short>(pair_of(want)), nullptr);
      // The bottom-right cell reports an error (the cursor cannot move on)
      // but is drawn all the same.
      mvwadd_wch(stdscr, r - 1, c - 1, &cell);
      had = want;
    }
  }
  copied_valid_ = true;
  wnoutrefresh(stdscr);
  doupdate();
}

void NcursesPlatform::take_ready(std::vector<KeyPress>& out) {
  wtimeout(stdscr, 0);
  wint_t wc = 0;
  for (int got; (got = wget_wch(stdscr, &wc)) != ERR;) {
    if (auto k = to_key(got, wc)) out.push_back(*k);
  }
}

void NcursesPlatform::read_keys(std::vector<KeyPress>& out, bool wait, int64_t deadline_ms,
                                const Screen& screen) {
  if (!wait) {
    // The console looks at every event point; like our backend, look at
    // the terminal at most once a millisecond between waits.
    const int64_t now = now_ms();
    if (now != last_look_ms_) take_ready(out);
    last_look_ms_ = now;
    return;
  }
  take_ready(out);
  if (!out.empty()) return;
  present(screen);
  int timeout = -1;
  if (deadline_ms >= 0) {
    int64_t left = deadline_ms - now_ms();
    timeout = static_cast<int>(std::clamp<int64_t>(left, 0, 1 << 30));
  }
  wtimeout(stdscr, timeout);
  wint_t wc = 0;
  int got = wget_wch(stdscr, &wc);
  if (auto k = to_key(got, wc)) out.push_back(*k);
  take_ready(out);
}

void NcursesPlatform::bell(const Screen& screen) {
  // ncurses sends the bell at once, so the cells before it go out first.
  present(screen);
  beep();
}

void NcursesPlatform::finish(const Screen& screen) {
  present(screen);
  endwin();
  ended_ = true;
}

}  // namespace vx::bench
