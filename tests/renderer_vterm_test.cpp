// The renderer's bytes fed into a real terminal emulator (libvterm) and the
// result compared cell by cell with the screen model, frame after frame; plus
// checks on what the bytes may contain and how many there are, and on tmux
// (where installed) that erased blanks keep their colour.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "backends/posix/terminal_profile.h"
#include "backends/vt/color_codes.h"
#include "backends/vt/renderer.h"
#include "console/cp437.h"
#include "console/screen.h"
#include "console/window_layout.h"
#include "tests/harness/emulator.h"
#include "tests/harness/missing_tool.h"
#include "tests/harness/output_allowlist.h"
#include "tests/harness/screen_match.h"
#include "tests/harness/shell_command.h"
#include "tests/shown_colors.h"

namespace vx {
namespace {

using test::Emulator;
using test::TermCell;
using test::TermColor;

using test::shown_background;
using test::shown_color;

constexpr ColorForm kForms[] = {ColorForm::ANSI16, ColorForm::CUBE256, ColorForm::DIRECT};

const char* form_name(ColorForm f) {
  return f == ColorForm::ANSI16 ? "16 colours" : f == ColorForm::CUBE256 ? "256 colours" : "24-bit";
}

// A renderer and the emulated terminal it draws on. Like the backend, the
// terminal has autowrap off unless asked otherwise. libvterm erases in the
// current background, so erasing in colour is on unless asked otherwise.
struct Rig {
  Rig(int rows, int cols, bool autowrap = false, TerminalTraits traits = {})
      : emu(rows, cols), renderer(traits), form(traits.colors) {
    if (!autowrap) emu.feed("\x1b[?7l");
    renderer.resize(rows, cols);
  }
  std::string frame(const Screen& s) {
    std::string out;
    renderer.draw(s, out);
    emu.feed(out);
    return out;
  }
  void resize(int rows, int cols) {
    emu.resize(rows, cols);
    renderer.resize(rows, cols);
  }
  Emulator emu;
  Renderer renderer;
  ColorForm form;
};

TerminalTraits traits(bool erase_in_color, ColorForm form = ColorForm::ANSI16) {
  TerminalTraits t;
  t.erase_in_color = erase_in_color;
  t.colors = form;
  return t;
}

::testing::AssertionResult shows(const Emulator& emu, const Screen& s,
                                 ColorForm form = ColorForm::ANSI16) {
  return test::shows_screen(emu, s, {.colors = form});
}

::testing::AssertionResult only_allowed(std::string_view out, bool erase_in_color = true,
                                        ColorForm form = ColorForm::ANSI16) {
  return test::only_allowed_output(out, {.erase_in_color = erase_in_color, .colors = form});
}

bool same_pen(const TermCell& a, const TermCell& b) {
  return a.fg == b.fg && a.bg == b.bg && a.blink == b.blink && a.bold == b.bold &&
         a.reverse == b.reverse && a.underline == b.underline;
}

// Feeds out into the terminal a piece at a time and checks that every
// sequence does something: each SGR changes the pen and each move moves the
// cursor. (The reset before a full clear and the first move after it, which
// may come in a later frame, are exempt: there the renderer cannot know the
// pen or the cursor. after_clear carries that from frame to frame.)
::testing::AssertionResult feed_without_waste(Emulator& emu, std::string_view out,
                                              bool& after_clear) {
  size_t i = 0;
  while (i < out.size()) {
    if (out[i] != '\x1b') {
      size_t j = std::min(out.find('\x1b', i), out.size());
      emu.feed(out.substr(i, j - i));
      i = j;
      continue;
    }
    size_t j = out.find_first_not_of("0123456789;", i + 2);
    if (j == std::string_view::npos) return ::testing::AssertionFailure() << "unfinished CSI";
    std::string_view seq = out.substr(i, j + 1 - i);
    TermCell pen = emu.pen();
    auto cursor = emu.cursor();
    emu.feed(seq);
    std::string shown = "ESC" + std::string(seq.substr(1));
    if (out[j] == 'm' && same_pen(pen, emu.pen()) && !out.substr(j + 1).starts_with("\x1b[2J")) {
      return ::testing::AssertionFailure()
             << "SGR " << shown << " at byte " << i << " changes nothing";
    }
    if (seq == "\x1b[2J") after_clear = true;
    if (std::string_view("HABCDG").find(out[j]) != std::string_view::npos) {
      if (!after_clear && cursor == emu.cursor()) {
        return ::testing::AssertionFailure()
               << "move " << shown << " at byte " << i << " goes nowhere";
      }
      after_clear = false;
    }
    i = j + 1;
  }
  return ::testing::AssertionSuccess();
}

// Random screens and random changes to them, of the kinds the program makes.
class Scribbler {
 public:
  explicit Scribbler(uint32_t seed) : rng_(seed) {}

  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  Cell cell() {
    return {static_cast<uint8_t>(pick(0, 255)), static_cast<uint8_t>(pick(0, 31)),
            static_cast<uint8_t>(pick(0, 15))};
  }
  void fill_random(Screen& s) {
    for (auto& c : s.cells) c = cell();
  }
  void change(Screen& s) {
    int r1 = pick(1, kRows), r2 = pick(r1, kRows);
    int c1 = pick(1, kCols), c2 = pick(c1, kCols);
    Cell pen = cell();
    switch (pick(0, 7)) {
      case 0:  // one cell
        s.at(r1, c1) = pen;
        break;
      case 1:  // a cleared rectangle
        for (int r = r1; r <= r2; ++r)
          for (int c = c1; c <= c2; ++c) s.at(r, c) = {' ', pen.fg, pen.bg};
        break;
      case 2:  // text in one colour over a rectangle
        for (int r = r1; r <= r2; ++r)
          for (int c = c1; c <= c2; ++c)
            s.at(r, c) = {static_cast<uint8_t>(pick(32, 126)), pen.fg, pen.bg};
        break;
      case 3:  // colours changed, characters kept
        for (int r = r1; r <= r2; ++r)
          for (int c = c1; c <= c2; ++c) {
            s.at(r, c).fg = pen.fg;
            s.at(r, c).bg = pen.bg;
          }
        break;
      case 4:  // a whole row
        for (int c = 1; c <= kCols; ++c)
          s.at(r1, c) = {static_cast<uint8_t>(pick(0, 255)), pen.fg, pen.bg};
        break;
      case 5:  // scattered cells
        for (int n = pick(1, 40); n > 0; --n) s.at(pick(1, kRows), pick(1, kCols)) = cell();
        break;
      case 6:  // a cleared screen
        for (auto& c : s.cells) c = {' ', pen.fg, pen.bg};
        break;
      default:  // nothing
        break;
    }
  }

 private:
  std::mt19937 rng_;
};

struct Geometry {
  int rows, cols;
  bool autowrap;
  bool erase_in_color = true;
  ColorForm form = ColorForm::ANSI16;
};

// Where erasing in colour is off, every ED is in the default colours.
::testing::AssertionResult clears_only_in_default_colors(std::string_view out) {
  for (size_t i = 0; (i = out.find("\x1b[2J", i)) != std::string_view::npos; ++i) {
    if (i < 3 || out.substr(i - 3, 3) != "\x1b[m") {
      return ::testing::AssertionFailure() << "ED 2 at byte " << i << " after a colour";
    }
  }
  return ::testing::AssertionSuccess();
}

class RendererRandom : public ::testing::TestWithParam<Geometry> {};

TEST_P(RendererRandom, EveryFrameMatchesTheModel) {
  const Geometry g = GetParam();
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    Scribbler pen(seed * 7919 + g.rows * 1000 + g.cols);
    Rig rig(g.rows, g.cols, g.autowrap, traits(g.erase_in_color, g.form));
    bool after_clear = false;
    Screen s;
    // Noise, or the program's kind of screen: mostly blanks in one colour.
    if (seed <= 2) {
      pen.fill_random(s);
    } else {
      for (auto& c : s.cells) c = {' ', 11, 1};
    }
    for (int frame = 0; frame < 150; ++frame) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " frame " << frame);
      if (frame > 0) {
        for (int n = pen.pick(1, 3); n > 0; --n) pen.change(s);
      }
      // Now and then the terminal is scribbled on by someone else and the
      // renderer is told to forget what it shows.
      if (frame % 37 == 36) {
        rig.emu.feed("\x1b[1;7;45m\x1b[3;5Hjunk\x1b[4;1H");
        rig.renderer.invalidate();
      }
      std::string out;
      rig.renderer.draw(s, out);
      ASSERT_TRUE(only_allowed(out, g.erase_in_color, g.form));
      if (!g.erase_in_color) {
        ASSERT_TRUE(clears_only_in_default_colors(out));
      }
      ASSERT_TRUE(feed_without_waste(rig.emu, out, after_clear));
      ASSERT_TRUE(shows(rig.emu, s, g.form));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RendererRandom,
                         ::testing::Values(Geometry{24, 80, false}, Geometry{25, 80, false},
                                           Geometry{25, 80, true}, Geometry{24, 101, false},
                                           Geometry{30, 100, false}, Geometry{27, 81, false},
                                           Geometry{50, 132, false}, Geometry{25, 80, false, false},
                                           Geometry{30, 100, true, false},
                                           Geometry{25, 80, false, true, ColorForm::CUBE256},
                                           Geometry{30, 100, true, true, ColorForm::DIRECT},
                                           Geometry{25, 80, false, false, ColorForm::DIRECT}),
                         [](const ::testing::TestParamInfo<Geometry>& p) {
                           const char* form = p.param.form == ColorForm::CUBE256  ? "_256"
                                              : p.param.form == ColorForm::DIRECT ? "_direct"
                                                                                  : "";
                           return std::to_string(p.param.cols) + "x" +
                                  std::to_string(p.param.rows) +
                                  (p.param.autowrap ? "_autowrap" : "") +
                                  (p.param.erase_in_color ? "" : "_no_erase") + form;
                         });

bool all_default_colors(const Emulator& emu) {
  for (int r = 1; r <= emu.rows(); ++r)
    for (int c = 1; c <= emu.cols(); ++c) {
      TermCell cell = emu.cell(r, c);
      if (cell.fg != TermColor::default_color() || cell.bg != TermColor::default_color() ||
          cell.blink)
        return false;
    }
  return true;
}

TEST(RendererResize, TooSmallShowsANoticeAndTheScreenComesBack) {
  Scribbler pen(42);
  Rig rig(25, 80);
  Screen s;
  pen.fill_random(s);
  rig.frame(s);

  struct Small {
    int rows, cols;
  };
  for (Small small : {Small{20, 60}, Small{24, 79}, Small{23, 80}, Small{3, 10}, Small{1, 1}}) {
    SCOPED_TRACE(::testing::Message() << small.cols << "x" << small.rows);
    rig.resize(small.rows, small.cols);
    std::string out = rig.frame(s);
    EXPECT_TRUE(only_allowed(out));
    // The core's notice, line by line from the top left, and nothing else.
    std::vector<std::string> lines = too_small_notice(small.rows, small.cols);
    EXPECT_FALSE(lines.empty());
    for (int r = 1; r <= small.rows; ++r) {
      std::string want = r <= static_cast<int>(lines.size()) ? lines[r - 1] : "";
      want.resize(static_cast<size_t>(small.cols), ' ');
      EXPECT_EQ(rig.emu.row_text(r), want) << "row " << r;
    }
    EXPECT_TRUE(all_default_colors(rig.emu));

    // While too small, changes to the screen send nothing.
    pen.change(s);
    pen.change(s);
    EXPECT_EQ(rig.frame(s), "");

    // Back to a usable size: the whole screen again.
    rig.resize(24, 80);
    EXPECT_TRUE(only_allowed(rig.frame(s)));
    EXPECT_TRUE(shows(rig.emu, s));
    pen.change(s);
    rig.frame(s);
    EXPECT_TRUE(shows(rig.emu, s));
  }
}

TEST(RendererResize, ZeroSizeCountsAsEightyByTwentyFive) {
  Scribbler pen(7);
  Screen s;
  pen.fill_random(s);
  for (auto [rows, cols] : {std::pair{0, 0}, {0, 132}, {50, 0}}) {
    Rig rig(25, 80);
    rig.renderer.resize(rows, cols);
    rig.frame(s);
    EXPECT_TRUE(shows(rig.emu, s)) << cols << "x" << rows;
  }
}

TEST(RendererResize, SameSizeStillRepaintsEverything) {
  // After SIGWINCH the terminal may have reflowed or cleared what it shows.
  Scribbler pen(3);
  Screen s;
  pen.fill_random(s);
  Rig rig(30, 100);
  rig.frame(s);
  rig.emu.feed("\x1b[0;44m\x1b[2J\x1b[12;40Hreflowed");
  rig.renderer.resize(30, 100);
  rig.frame(s);
  EXPECT_TRUE(shows(rig.emu, s));
}

// A screen like the program's: light cyan on blue everywhere.
Screen calm_screen() {
  Screen s;
  for (auto& c : s.cells) c = {' ', 11, 1};
  for (int c = 5; c <= 40; ++c) s.at(3, c).ch = static_cast<uint8_t>('A' + c % 26);
  return s;
}

// The program's kind of screen: a double-line frame on blue around blanks.
Screen framed_screen() {
  Screen s;
  for (auto& c : s.cells) c = {' ', 11, 1};
  for (int c = 2; c < 80; ++c) s.at(1, c).ch = s.at(23, c).ch = 205;
  for (int r = 2; r < 23; ++r) s.at(r, 1).ch = s.at(r, 80).ch = 186;
  s.at(1, 1).ch = 201;
  s.at(1, 80).ch = 187;
  s.at(23, 1).ch = 200;
  s.at(23, 80).ch = 188;
  return s;
}

// Bytes with their controls spelt out, for failure messages.
std::string visible(std::string_view bytes) {
  std::string v;
  for (char ch : bytes) {
    if (ch == '\x1b') {
      v += "\\e";
    } else if (ch == '\b') {
      v += "\\b";
    } else if (ch == '\r') {
      v += "\\r";
    } else if (ch == '\n') {
      v += "\\n";
    } else {
      v += ch;
    }
  }
  return v;
}

// The CSI sequences in out whose final byte is one of finals.
int count_csi(std::string_view out, std::string_view finals) {
  int n = 0;
  for (size_t i = 0; (i = out.find("\x1b[", i)) != std::string_view::npos; ++i) {
    size_t j = out.find_first_not_of("0123456789;", i + 2);
    if (j != std::string_view::npos && finals.find(out[j]) != std::string_view::npos) ++n;
  }
  return n;
}

TEST(RendererEconomy, UnchangedOrLookAlikeScreenSendsNothing) {
  struct Case {
    const char* name;
    void (*edit)(Screen&);
  };
  const Case cases[] = {
      {"no change", [](Screen&) {}},
      {"blank as byte 0", [](Screen& s) { s.at(10, 10).ch = 0; }},
      {"blank as byte 255", [](Screen& s) { s.at(10, 11).ch = 255; }},
      {"background 9 paints as 1", [](Screen& s) { s.at(3, 7).bg = 9; }},
  };
  for (const Case& c : cases) {
    Rig rig(25, 80);
    Screen s = calm_screen();
    rig.frame(s);
    c.edit(s);
    EXPECT_EQ(rig.frame(s), "") << c.name;
    EXPECT_TRUE(shows(rig.emu, s)) << c.name;
  }
}

// The longest SGR the renderer can send in a colour form: a reset, blink
// and both colours.
size_t longest_sgr(ColorForm form) {
  size_t fg = 0, bg = 0;
  for (int c = 0; c < 16; ++c) fg = std::max(fg, foreground_parameter(form, c).size());
  for (int c = 0; c < 8; ++c) bg = std::max(bg, background_parameter(form, c).size());
  return std::string_view("\x1b[;5;;m").size() + fg + bg;
}

TEST(RendererEconomy, OneChangedCellCostsAFewBytes) {
  struct Case {
    const char* name;
    int row, col;
    Cell cell;
  };
  const Case cases[] = {
      {"glyph only", 12, 40, {'X', 11, 1}},     {"box glyph", 23, 80, {205, 11, 1}},
      {"colours", 1, 1, {'A', 14, 4}},          {"blinking on red", 25, 80, {219, 23, 12}},
      {"bright on grey", 20, 79, {'z', 15, 7}},
  };
  for (ColorForm form : kForms) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.name << ", " << form_name(form));
      Rig rig(50, 132, false, traits(true, form));
      Screen s = calm_screen();
      rig.frame(s);
      s.at(c.row, c.col) = c.cell;
      std::string out = rig.frame(s);
      // At most a CUP, one SGR and a three-byte glyph.
      EXPECT_LE(out.size(), 9 + longest_sgr(form) + 3);
      EXPECT_EQ(count_csi(out, "HABCDG"), 1);
      EXPECT_LE(count_csi(out, "m"), 1);
      EXPECT_TRUE(shows(rig.emu, s, form));
    }
  }
  EXPECT_EQ(9 + longest_sgr(ColorForm::ANSI16) + 3, 23u);
}

TEST(RendererEconomy, ChangedRunsMoveOnceAndSetColorsOnce) {
  for (ColorForm form : kForms) {
    SCOPED_TRACE(form_name(form));
    Rig rig(25, 80, false, traits(true, form));
    Screen s = calm_screen();
    rig.frame(s);
    // A 20-cell field in the editor's colours on one row and a far-away cell
    // in the same colours: one move per run, one colour change in all.
    for (int c = 30; c < 50; ++c) s.at(12, c) = {'#', 14, 4};
    s.at(20, 5) = {'*', 14, 4};
    std::string out = rig.frame(s);
    EXPECT_EQ(count_csi(out, "HABCDG"), 2) << out;
    EXPECT_EQ(count_csi(out, "m"), 1) << out;
    EXPECT_TRUE(shows(rig.emu, s, form));
  }
}

TEST(RendererEconomy, OnlyTheColorsThatChangeAreSent) {
  // The field's cursor cell (blinking grey on red) after a cell in the
  // screen's colours: blink, foreground and background all change; then a
  // cell that differs only in its background.
  for (ColorForm form : kForms) {
    SCOPED_TRACE(form_name(form));
    Rig rig(25, 80, false, traits(true, form));
    Screen s = calm_screen();
    rig.frame(s);
    s.at(12, 30) = {'X', 23, 12};
    s.at(12, 31) = {'Y', 23, 2};
    std::string out = rig.frame(s);
    std::string bg_only = "\x1b[" + background_parameter(form, 2) + "m";
    EXPECT_NE(out.find(bg_only + "Y"), std::string::npos) << out;
    EXPECT_TRUE(shows(rig.emu, s, form));
  }
}

// The pen from cell to cell when each SGR says only what the next cell
// shows: a blank takes any foreground, and a reset (an empty parameter)
// leaves the default foreground behind it, which the next glyph must not
// inherit. Each case is a row of cells drawn over the calm screen, in one
// frame, then changed again in a second frame that starts from the pen the
// first left.
TEST(RendererPen, ShortenedSgrsLeaveNoWrongColorOrBlink) {
  struct Case {
    const char* name;
    std::vector<Cell> first, second;
  };
  const Case cases[] = {
      {"blank on another background after a coloured glyph, then a glyph in that colour",
       {{'X', 14, 4}, {' ', 14, 1}, {'Y', 14, 1}},
       {{'Z', 14, 4}}},
      {"a glyph after a reset to a blank needs its foreground again",
       {{'7', 23, 12}, {' ', 7, 1}, {'8', 7, 1}},
       {{'9', 23, 4}, {' ', 0, 1}, {'0', 7, 1}}},
      {"blink off after a blinking glyph of the same colours",
       {{'7', 23, 12}, {'8', 7, 4}},
       {{'9', 23, 4}}},
      {"a blinking blank after a glyph, then a glyph that does not blink",
       {{'a', 11, 1}, {' ', 23, 4}, {'b', 7, 4}},
       {{' ', 16, 4}, {'c', 11, 4}}},
      {"intensity up and down: brown, yellow, brown; grey, white, dark grey",
       {{'d', 6, 1}, {'e', 14, 1}, {'f', 6, 1}},
       {{'g', 7, 0}, {'h', 15, 0}, {'i', 8, 0}}},
      {"backgrounds 8-15 paint as 0-7 under a blank and a glyph",
       {{' ', 11, 9}, {'j', 11, 9}, {' ', 5, 12}},
       {{'k', 0, 15}}},
      {"blanks of many foregrounds on one background",
       {{' ', 1, 3}, {' ', 2, 3}, {' ', 3, 3}, {'l', 3, 3}},
       {{' ', 9, 1}, {'m', 9, 1}}},
  };
  for (ColorForm form : kForms) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.name << ", " << form_name(form));
      Rig rig(25, 80, false, traits(true, form));
      Screen s = calm_screen();
      bool after_clear = false;
      std::string out;
      rig.renderer.draw(s, out);
      ASSERT_TRUE(feed_without_waste(rig.emu, out, after_clear));
      int col = 20;
      for (const auto* cells : {&c.first, &c.second}) {
        for (const Cell& cell : *cells) s.at(12, col++) = cell;
        out.clear();
        rig.renderer.draw(s, out);
        EXPECT_TRUE(only_allowed(out, true, form));
        EXPECT_TRUE(feed_without_waste(rig.emu, out, after_clear));
        EXPECT_TRUE(shows(rig.emu, s, form)) << visible(out);
      }
    }
  }
}

// What the field editor's keys cost. A 7 typed after a 5 moves the cursor
// cell (blinking grey on red) on; Left moves it back onto the 7. The 7 needs
// its foreground again, since the blank cursor cell before it did not set
// one; the blank after it needs only the screen's background, so a reset
// with that background beats turning blink and red off: BS BS, the
// foreground, 7, the reset and background, a blank.
TEST(RendererEconomy, LeftInAFieldSendsTheLeastThatShowsIt) {
  struct Case {
    ColorForm form;
    const char* bytes;
  } cases[] = {
      {ColorForm::ANSI16, "\b\b\x1b[37m7\x1b[;44m "},
      {ColorForm::CUBE256, "\b\b\x1b[38;5;248m7\x1b[;48;5;19m "},
      {ColorForm::DIRECT, "\b\b\x1b[38;2;170;170;170m7\x1b[;48;2;0;0;170m "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(form_name(c.form));
    Rig rig(25, 80, false, traits(true, c.form));
    Screen s = calm_screen();
    s.at(10, 55) = {'5', 11, 1};
    s.at(10, 56) = {' ', 23, 12};
    rig.frame(s);
    s.at(10, 56) = {'7', 11, 1};
    s.at(10, 57) = {' ', 23, 12};
    rig.frame(s);
    s.at(10, 56) = {'7', 23, 12};
    s.at(10, 57) = {' ', 11, 1};
    EXPECT_EQ(visible(rig.frame(s)), visible(c.bytes));
    EXPECT_TRUE(shows(rig.emu, s, c.form));
  }
}

// Around the screen in a larger window: the PC's black in every colour form,
// painted by the clear where erasing takes the current colour and written
// out where it does not; after a repaint, a resize and the notice too. A
// window as wide as the screen but taller has margins above and below only.
TEST(RendererMargin, AroundTheScreenIsBlack) {
  struct Case {
    int rows, cols;
    bool erase_in_color, autowrap;
  } cases[] = {
      {30, 100, true, false},  {30, 100, false, true}, {24, 120, true, false},
      {24, 120, false, false}, {27, 81, true, true},   {50, 132, false, false},
      {30, 80, true, false},   {30, 80, false, false}, {50, 80, true, true},
      {50, 80, false, false},
  };
  for (ColorForm form : kForms) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.cols << "x" << c.rows << ", "
                                        << (c.erase_in_color ? "erasing in colour" : "no erasing")
                                        << ", " << form_name(form));
      Rig rig(c.rows, c.cols, c.autowrap, traits(c.erase_in_color, form));
      const TermColor black = shown_background(form, 0);
      auto margin_is_black = [&]() -> ::testing::AssertionResult {
        test::Placement p = test::placement_in(c.rows, c.cols);
        for (int r = 1; r <= c.rows; ++r) {
          for (int col = 1; col <= c.cols; ++col) {
            bool inside = r > p.row_offset && r <= p.row_offset + p.rows_drawn &&
                          col > p.col_offset && col <= p.col_offset + kCols;
            TermCell cell = rig.emu.cell(r, col);
            if (!inside && (cell.bg != black || cell.chars != U" " || cell.blink)) {
              return ::testing::AssertionFailure()
                     << "margin " << r << "," << col << ": " << test::describe(cell);
            }
          }
        }
        return ::testing::AssertionSuccess();
      };
      Screen s = framed_screen();
      s.at(1, 1) = {' ', 7, 0};  // a screen cell as black as the margin
      std::string out = rig.frame(s);
      EXPECT_TRUE(only_allowed(out, c.erase_in_color, form));
      EXPECT_TRUE(margin_is_black());
      EXPECT_TRUE(shows(rig.emu, s, form));
      // Someone else writes over the margin; the repaint puts it back.
      rig.emu.feed("\x1b[m\x1b[1;1Hjunk\x1b[2J");
      rig.renderer.invalidate();
      rig.frame(s);
      EXPECT_TRUE(margin_is_black());
      // Too small, then the size again.
      rig.resize(10, 40);
      rig.frame(s);
      rig.resize(c.rows, c.cols);
      rig.frame(s);
      EXPECT_TRUE(margin_is_black());
      EXPECT_TRUE(shows(rig.emu, s, form));
    }
  }
}

TEST(RendererEconomy, ShortGapIsRewrittenRatherThanSkipped) {
  auto cost = [](std::initializer_list<int> cols, ColorForm form) {
    Rig rig(25, 80, false, traits(true, form));
    Screen s = calm_screen();
    rig.frame(s);
    for (int c : cols) s.at(15, c).ch = '=';
    std::string out = rig.frame(s);
    EXPECT_TRUE(shows(rig.emu, s, form));
    return out.size();
  };
  // Cells 10 and 12 changed, 11 not: resending 11 (1 byte) beats any move.
  for (ColorForm form : kForms) {
    EXPECT_EQ(cost({10, 12}, form), cost({10}, form) + 2) << form_name(form);
  }
}

TEST(RendererEconomy, TerminalStateIsNotAssumedAfterInvalidate) {
  // Someone left the terminal bold, reversed, magenta, with the cursor
  // elsewhere; the repaint must not inherit any of it.
  Rig rig(25, 80);
  Screen s = calm_screen();
  rig.frame(s);
  rig.emu.feed("\x1b[1;4;7;35;45m\x1b[7;7H");
  rig.renderer.invalidate();
  std::string out = rig.frame(s);
  EXPECT_TRUE(only_allowed(out));
  EXPECT_TRUE(shows(rig.emu, s));
}

// Erasing: ECH and EL for runs of blanks, ED in the main colour for a repaint.

TEST(RendererErase, ClearedTextIsErasedWhereErasingKeepsColor) {
  for (ColorForm form : kForms) {
    for (bool erase : {true, false}) {
      SCOPED_TRACE(::testing::Message() << (erase ? "erasing in colour" : "no erasing in colour")
                                        << ", " << form_name(form));
      Rig rig(25, 80, false, traits(erase, form));
      Screen s = calm_screen();
      for (int r = 11; r <= 14; ++r)
        for (int c = 33; c < 60; ++c) s.at(r, c).ch = '.';
      rig.frame(s);
      for (int r = 11; r <= 14; ++r)
        for (int c = 33; c < 60; ++c) s.at(r, c).ch = ' ';
      std::string out = rig.frame(s);
      EXPECT_TRUE(only_allowed(out, erase, form));
      EXPECT_TRUE(shows(rig.emu, s, form));
      if (erase) {
        // Per row a short move and one erase (here EL: the blanks reach the
        // right edge), instead of 27 blanks; no colour to set.
        EXPECT_EQ(count_csi(out, "XK"), 4) << out;
        EXPECT_EQ(count_csi(out, "m"), 0) << out;
        EXPECT_LE(out.size(), 4u * 12) << out;
      }
    }
  }
}

TEST(RendererErase, BlinkingBlanksAreWrittenNotErased) {
  // An erase never blinks on some terminals and takes the pen's blink on
  // others (the Linux console, which shows it as a bright background).
  Rig rig(25, 80);
  Screen s = calm_screen();
  rig.frame(s);
  for (int c = 10; c < 50; ++c) s.at(12, c) = {' ', 23, 4};
  std::string out = rig.frame(s);
  EXPECT_EQ(count_csi(out, "XKJ"), 0) << out;
  EXPECT_TRUE(shows(rig.emu, s));
}

// xterm's fixed colours 16-255 (VTE, Konsole, tmux and rxvt-unicode use the
// same): a 6x6x6 cube of levels 0, 95, 135, 175, 215, 255, then 24 greys
// from 8 in steps of 10.
Rgb xterm_256_value(int i) {
  if (i >= 232) {
    auto v = static_cast<uint8_t>(8 + 10 * (i - 232));
    return {v, v, v};
  }
  auto level = [](int l) { return static_cast<uint8_t>(l == 0 ? 0 : 55 + 40 * l); };
  return {level((i - 16) / 36), level((i - 16) / 6 % 6), level((i - 16) % 6)};
}

int squared_distance(Rgb a, Rgb b) {
  return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
}

// The sixteen text colours in each form, read back from libvterm as the RGB
// it paints them with: the classic palette's own values in 24-bit form, the
// nearest of the fixed 256 colours, and in 16-colour form the terminal's own
// palette (here set to the classic one, as the Linux console has it).
// libvterm's own cube has levels in steps of 0x33 (its index 130, the nearest
// to brown in xterm's, is #993300 there), so in that form the cell's index is
// read from libvterm and its RGB taken from xterm's fixed colours.
TEST(RendererColorForms, CellsShowTheClassicPalette) {
  // Every foreground (blinking too) on every background.
  Screen s;
  for (auto& c : s.cells) c = {' ', 7, 0};
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < 32; ++fg)
      s.at(bg + 1, fg + 1) = {'X', static_cast<uint8_t>(fg), static_cast<uint8_t>(bg)};
  // A theme far from the PC's colours, as Konsole's default is (light cyan
  // #16A085, blue #1D99F3): only the 16-colour form follows it.
  const Rgb theme[16] = {
      {0x23, 0x26, 0x27}, {0xed, 0x15, 0x15}, {0x11, 0xd1, 0x16}, {0xf6, 0x74, 0x00},
      {0x1d, 0x99, 0xf3}, {0x9b, 0x59, 0xb6}, {0x1a, 0xbc, 0x9c}, {0xfc, 0xfc, 0xfc},
      {0x7f, 0x8c, 0x8d}, {0xc0, 0x39, 0x2b}, {0x1c, 0xdc, 0x9a}, {0xfd, 0xbc, 0x4b},
      {0x3d, 0xae, 0xe9}, {0x8e, 0x44, 0xad}, {0x16, 0xa0, 0x85}, {0xff, 0xff, 0xff}};
  constexpr int kAnsiOf[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (ColorForm form : kForms) {
    for (bool themed : {false, true}) {
      SCOPED_TRACE(::testing::Message() << form_name(form) << (themed ? ", themed" : ""));
      Rig rig(25, 80, false, traits(true, form));
      for (int pc = 0; pc < 16; ++pc) {
        Rgb c = themed ? theme[kAnsiOf[pc & 7] + (pc & 8)] : kClassicPalette[pc];
        rig.emu.set_palette(kAnsiOf[pc & 7] + (pc & 8), c.r, c.g, c.b);
      }
      rig.frame(s);
      ASSERT_TRUE(shows(rig.emu, s, form));
      for (int bg = 0; bg < 8; ++bg) {
        for (int fg = 0; fg < 32; ++fg) {
          TermCell cell = rig.emu.cell(bg + 1, fg + 1);
          ASSERT_EQ(cell.blink, fg >= 16);
          for (auto [got, pc] : {std::pair{cell.fg, fg & 15}, std::pair{cell.bg, bg}}) {
            Rgb want = kClassicPalette[pc];
            TermColor rgb = rig.emu.rgb_of(got, true);
            SCOPED_TRACE(::testing::Message() << "colour " << pc << " shown as " << got);
            if (form == ColorForm::CUBE256) {
              ASSERT_EQ(got.kind, TermColor::Kind::INDEXED);
              ASSERT_GE(got.index, 16);
              Rgb xterm = xterm_256_value(got.index);
              for (int i = 16; i < 256; ++i) {
                ASSERT_LE(squared_distance(xterm, want),
                          squared_distance(xterm_256_value(i), want));
              }
              EXPECT_LE(std::abs(xterm.r - want.r), 10);
              EXPECT_LE(std::abs(xterm.g - want.g), 10);
              EXPECT_LE(std::abs(xterm.b - want.b), 10);
            } else if (form == ColorForm::DIRECT || !themed) {
              ASSERT_EQ(rgb, test::rgb_color(want));
            } else {
              ASSERT_EQ(rgb, test::rgb_color(theme[kAnsiOf[pc & 7] + (pc & 8)]));
            }
          }
        }
      }
    }
  }
}

TEST(RendererErase, FullRepaintOfAFramedScreenCostsLittleMoreThanItsGlyphs) {
  Screen s = framed_screen();
  size_t glyph_bytes = 0;
  for (const Cell& c : s.cells)
    if (c.ch != ' ') glyph_bytes += cp437_utf8(c.ch).size();
  struct Case {
    int rows, cols;
    bool erase;
    size_t budget;  // bytes beyond the glyphs
  };
  const Case cases[] = {
      // Cleared to blue at once; per row a move back to column 1 and one
      // across.
      {25, 80, true, 25 * 8 + 20},
      {24, 80, true, 24 * 8 + 20},
      // Cleared in the default colours: the blanks are erased row by row.
      {30, 100, true, 25 * 16 + 20},
  };
  for (ColorForm form : kForms) {
    // Longer colour codes cost more in the few SGRs there are.
    size_t extra = 2 * (longest_sgr(form) - longest_sgr(ColorForm::ANSI16));
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.cols << "x" << c.rows << ", " << form_name(form));
      Rig rig(c.rows, c.cols, false, traits(c.erase, form));
      std::string out = rig.frame(s);
      EXPECT_TRUE(only_allowed(out, c.erase, form));
      EXPECT_TRUE(shows(rig.emu, s, form));
      EXPECT_LE(out.size(), glyph_bytes + c.budget + extra);
    }
  }
}

TEST(RendererErase, NoErasingInColorInsideGnuScreen) {
  struct Case {
    const char* term;
    const char* sty;
    const char* tmux;
    bool erases;
  };
  const Case cases[] = {
      {"xterm-256color", "", "", true},
      {"linux", "", "", true},
      {"screen.xterm-256color", "", "", false},
      {"screen", "", "", false},
      {"xterm-256color", "4242.pts-1.host", "", false},
      // tmux, whose erases keep the colour, may set TERM=screen too.
      {"screen", "", "socket,4242,0", true},
      {"tmux-256color", "", "socket,4242,0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "TERM=" << c.term << (*c.sty ? " STY" : "") << (*c.tmux ? " TMUX" : ""));
    TerminalEnvironment env{c.term, c.tmux, c.sty, ""};
    TerminalTraits t = traits_for(env);
    Renderer renderer(t);
    Emulator emu(25, 80);
    emu.feed("\x1b[?7l");
    renderer.resize(25, 80);
    Screen s = framed_screen();
    std::string out;
    renderer.draw(s, out);
    emu.feed(out);
    EXPECT_TRUE(only_allowed(out, c.erases, t.colors));
    EXPECT_TRUE(clears_only_in_default_colors(out) != c.erases);
    EXPECT_TRUE(shows(emu, s, t.colors));
  }
}

TEST(TerminalProfile, ColorFormFromTheEnvironment) {
  using C = ColorForm;
  struct Case {
    TerminalEnvironment env;  // TERM, TMUX, STY, COLORTERM
    ColorForm form;
  };
  const char* tmux = "/tmp/tmux-0/default,4242,0";
  const char* sty = "4242.pts-1.host";
  const Case cases[] = {
      {{"xterm-256color", "", "", "truecolor"}, C::DIRECT},
      {{"xterm-256color", "", "", "24bit"}, C::DIRECT},
      {{"xterm", "", "", "truecolor"}, C::DIRECT},
      {{"xterm-direct", "", "", ""}, C::DIRECT},
      {{"xterm-256color", "", "", ""}, C::CUBE256},
      {{"xterm-256color", "", "", "yes"}, C::CUBE256},
      {{"rxvt-unicode-256color", "", "", ""}, C::CUBE256},
      {{"putty-256color", "", "", ""}, C::CUBE256},
      {{"st-256color", "", "", ""}, C::CUBE256},
      {{"vte-256color", "", "", ""}, C::CUBE256},
      {{"xterm", "", "", ""}, C::ANSI16},
      {{"putty", "", "", ""}, C::ANSI16},
      {{"linux", "", "", ""}, C::ANSI16},
      {{"linux", "", "", "truecolor"}, C::ANSI16},
      {{"vt100", "", "", ""}, C::ANSI16},
      {{"vt220", "", "", "truecolor"}, C::ANSI16},
      {{"dumb", "", "", ""}, C::ANSI16},
      {{"ansi", "", "", ""}, C::ANSI16},
      {{"", "", "", ""}, C::ANSI16},
      // tmux takes 24-bit colour and makes the nearest of what the terminal
      // outside can show; it says which in TERM and COLORTERM.
      {{"tmux-256color", tmux, "", "truecolor"}, C::DIRECT},
      {{"tmux-256color", tmux, "", ""}, C::CUBE256},
      {{"screen-256color", tmux, "", ""}, C::CUBE256},
      {{"screen", tmux, "", ""}, C::ANSI16},
      // GNU screen 4 passes on no 24-bit colour, whatever COLORTERM it
      // inherited from the terminal outside.
      {{"screen", "", sty, ""}, C::ANSI16},
      {{"screen", "", sty, "truecolor"}, C::ANSI16},
      {{"screen.xterm-256color", "", sty, "truecolor"}, C::CUBE256},
      {{"screen-256color", "", "", ""}, C::CUBE256},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(traits_for(c.env).colors, c.form)
        << "TERM=" << c.env.term << " TMUX=" << c.env.tmux << " STY=" << c.env.sty
        << " COLORTERM=" << c.env.colorterm;
  }
}

// The background colour of each cell of a row of `tmux capture-pane -p -e`
// output: -1 for the default, else the palette index. bg carries the colour
// from the rows before, as capture-pane sends only changes.
std::vector<int> tmux_row_backgrounds(std::string_view line, int& bg) {
  std::vector<int> bgs;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
      size_t j = line.find_first_not_of("0123456789;", i + 2);
      if (j == std::string_view::npos) break;
      if (line[j] == 'm') {
        std::vector<int> ps;
        std::istringstream in(std::string(line.substr(i + 2, j - i - 2)));
        for (std::string p; std::getline(in, p, ';');) ps.push_back(p.empty() ? 0 : std::stoi(p));
        if (ps.empty()) ps.push_back(0);
        for (size_t k = 0; k < ps.size(); ++k) {
          int p = ps[k];
          if (p == 0 || p == 49) bg = -1;
          if (p >= 40 && p <= 47) bg = p - 40;
          if (p >= 100 && p <= 107) bg = p - 100 + 8;
          if ((p == 38 || p == 48) && k + 2 < ps.size() && ps[k + 1] == 5) {
            if (p == 48) bg = ps[k + 2];
            k += 2;
          }
        }
      }
      i = j + 1;
      continue;
    }
    auto b = static_cast<unsigned char>(line[i]);
    i += b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    bgs.push_back(bg);
  }
  return bgs;
}

TEST(RendererInTmux, ErasedBlanksKeepTheirColor) {
  if (!test::on_path("tmux")) VX_SKIP_MISSING_TOOL() << "tmux is not installed";
  // A frame on blue, a line of text, then the text cleared again: the clear
  // goes out as ECH between the frame's sides.
  Rig rig(25, 80);
  Screen s = framed_screen();
  for (int c = 10; c < 70; ++c) s.at(12, c).ch = 'x';
  std::string bytes = "\x1b[?7l" + rig.frame(s);
  for (int c = 10; c < 70; ++c) s.at(12, c).ch = ' ';
  std::string update = rig.frame(s);
  ASSERT_GE(count_csi(update, "X"), 1) << update;
  bytes += update;

  const char* tmpdir = std::getenv("TMPDIR");
  std::string path = std::string(tmpdir && *tmpdir ? tmpdir : "/tmp") + "/vx-renderer-XXXXXX";
  int fd = mkstemp(path.data());
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
  // Each tmux command with a deadline of its own: a server that does not
  // answer fails the test rather than hanging it.
  std::string tmux =
      "timeout 10 tmux -L vx-renderer-" + std::to_string(getpid()) + " -f /dev/null ";
  test::shell_output(tmux + "new-session -d -x 80 -y 25 'cat " + path + "; sleep 30' 2>/dev/null");
  std::vector<std::string> rows;
  for (int tries = 0; tries < 100; ++tries) {
    std::istringstream capture(test::shell_output(tmux + "capture-pane -p -e 2>/dev/null"));
    rows.clear();
    for (std::string line; std::getline(capture, line);) rows.push_back(line);
    if (rows.size() >= 23 && rows[22].find("\u255d") != std::string::npos) break;
    usleep(20'000);
  }
  test::shell_output(tmux + "kill-server 2>/dev/null");
  unlink(path.c_str());
  ASSERT_GE(rows.size(), 23u) << "tmux showed nothing";
  int bg = -1;
  for (int r = 0; r < 11; ++r) tmux_row_backgrounds(rows[r], bg);
  std::vector<int> bgs = tmux_row_backgrounds(rows[11], bg);
  ASSERT_EQ(bgs.size(), 80u) << rows[11];
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(bgs[c - 1], 4) << "row 12, column " << c;
  EXPECT_EQ(rows[11].find('x'), std::string::npos) << rows[11];
}

}  // namespace
}  // namespace vx
