// Tests of the Windows console cells: attributes of the PC colours, glyphs
// and the blink phases, where the screen goes in windows of each size and
// the too-small notice (the core's, which the cells show), and the saved
// area growing with the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/windows/console_cells.h"
#include "backends/windows/saved_area.h"

namespace vx {
namespace {

TEST(WindowsCells, AttributesAreThePcColors) {
  struct {
    uint8_t fg, bg;
    uint16_t attr;
  } rows[] = {
      {11, 1, 0x1B},  // light cyan on blue: the screens' text
      {12, 1, 0x1C},  // light red on blue: the four-values message
      {7, 0, 0x07},   // the colours the program ends in
      {15, 7, 0x7F},  {0, 0, 0x00},
      {23, 12, 0x47},  // blinking white on red: blink is not an attribute
      {14, 9, 0x1E},   // backgrounds 8-15 paint as 0-7
  };
  for (auto& r : rows) {
    EXPECT_EQ(console_attribute(r.fg, r.bg), r.attr) << int{r.fg} << " on " << int{r.bg};
  }
}

TEST(WindowsCells, CellsCarryTheCp437GlyphAndBlinkHidesIt) {
  EXPECT_EQ(console_cell(Cell{205, 11, 1}, true), (ConsoleCell{u'\u2550', 0x1B}));
  EXPECT_EQ(console_cell(Cell{1, 11, 1}, false), (ConsoleCell{u'\u263a', 0x1B}));
  EXPECT_EQ(console_cell(Cell{0, 11, 1}, true), (ConsoleCell{u' ', 0x1B}));
  // The field editor's cursor cell: shown, then a blank in its background.
  EXPECT_EQ(console_cell(Cell{'7', 23, 12}, true), (ConsoleCell{u'7', 0x47}));
  EXPECT_EQ(console_cell(Cell{'7', 23, 12}, false), (ConsoleCell{u' ', 0x44}));
}

// A blinking blank would look the same in both phases: it is drawn as one
// cell and does not count as blinking, so nothing wakes to redraw it.
TEST(WindowsCells, OnlyACellWithAGlyphBlinks) {
  struct {
    uint8_t ch;
    bool blinks;
  } cases[] = {{'7', true}, {'.', true}, {219, true}, {' ', false}, {0, false}, {255, false}};
  for (auto& c : cases) {
    const Cell cursor{c.ch, 23, 12};
    Screen s;
    s.at(10, 55) = cursor;
    EXPECT_EQ(has_blink(s), c.blinks) << int{c.ch};
    EXPECT_EQ(console_cell(cursor, true) != console_cell(cursor, false), c.blinks) << int{c.ch};
  }
}

TEST(WindowsCells, HasBlinkLooksOnlyAtTheRowsDrawn) {
  Screen s;
  EXPECT_FALSE(has_blink(s));
  s.at(25, 80) = Cell{'x', 16 + 7, 0};
  EXPECT_TRUE(has_blink(s));
  EXPECT_FALSE(has_blink(s, 24));
}

// The layout and the notice are the core's, shared with the terminal
// renderer; they are tested here, beside the cells that use them.
TEST(WindowLayout, CentresInLargeWindowsAndGivesUpInSmallOnes) {
  struct {
    int rows, cols;
    ScreenLayout want;
  } cases[] = {
      {25, 80, {25, 0, 0}},   {30, 100, {25, 2, 10}}, {26, 81, {25, 0, 0}}, {24, 80, {24, 0, 0}},
      {24, 120, {24, 0, 20}}, {25, 79, {0, 0, 0}},    {23, 200, {0, 0, 0}}, {0, 0, {0, 0, 0}},
  };
  for (auto& c : cases) {
    EXPECT_EQ(layout_for(c.rows, c.cols), c.want) << c.cols << "x" << c.rows;
  }
}

// The notice's lines joined again, a paragraph per line break.
std::string joined(const std::vector<std::string>& lines, size_t width) {
  std::string all;
  for (const auto& l : lines) {
    EXPECT_LE(l.size(), width) << l;
    EXPECT_FALSE(l.empty() || l.front() == ' ' || l.back() == ' ') << "'" << l << "'";
    all += (all.empty() ? "" : " ") + l;
  }
  return all;
}

TEST(WindowLayout, NoticeNamesTheSizesAndTheWayOutAndWrapsAtWords) {
  const std::string size = "Veltranox needs 80x24 or more; this window is ";
  const std::string quit = "To quit: F10, then any key after a second.";
  // Each sentence from the start of a line.
  EXPECT_EQ(too_small_notice(10, 79), (std::vector<std::string>{size + "79x10.", quit}));
  struct {
    int rows, cols;
    size_t lines;
  } cases[] = {{10, 20, 6}, {23, 40, 4}, {24, 12, 10}};
  for (auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.cols << "x" << c.rows);
    auto lines = too_small_notice(c.rows, c.cols);
    EXPECT_EQ(lines.size(), c.lines);
    std::string shown = std::to_string(c.cols) + "x" + std::to_string(c.rows) + ".";
    EXPECT_EQ(joined(lines, static_cast<size_t>(c.cols)), size + shown + " " + quit);
  }
  // Cut to the rows there are; a word wider than the window is cut and goes
  // on in the next line.
  EXPECT_EQ(too_small_notice(2, 20),
            (std::vector<std::string>{"Veltranox needs", "80x24 or more; this"}));
  EXPECT_EQ(too_small_notice(3, 5), (std::vector<std::string>{"Veltr", "anox", "needs"}));
  EXPECT_TRUE(too_small_notice(0, 0).empty());
}

TEST(WindowsSavedArea, OutsideSplitsTheFrameIntoStrips) {
  ConsoleRect outer{0, 0, 9, 9};
  auto parts = outside(outer, {2, 3, 5, 6});
  ASSERT_EQ(parts.size(), 4u);
  int cells = 0;
  for (auto& p : parts) cells += p.width() * p.height();
  EXPECT_EQ(cells, 100 - 16);
  EXPECT_EQ(outside(outer, outer).size(), 0u);
  EXPECT_EQ(outside(outer, {0, 0, 9, 4}), (std::vector<ConsoleRect>{{0, 5, 9, 9}}));
  EXPECT_EQ(outside(outer, ConsoleRect{}), std::vector<ConsoleRect>{outer});
}

// A buffer whose every cell tells where it is, and how often it was read.
struct Buffer {
  int reads = 0;
  int cells_read = 0;
  static ConsoleCell at(int x, int y) {
    return {static_cast<char16_t>(u'A' + x % 26), static_cast<uint16_t>(y)};
  }
  SavedArea::Reader reader() {
    return [this](const ConsoleRect& r, ConsoleCell* out) {
      ++reads;
      for (int y = r.top; y <= r.bottom; ++y) {
        for (int x = r.left; x <= r.right; ++x) *out++ = at(x, y);
        cells_read += r.width();
      }
    };
  }
};

void expect_holds(const SavedArea& a, const ConsoleRect& r) {
  ASSERT_EQ(a.rect(), r);
  ASSERT_EQ(a.cells().size(), static_cast<size_t>(r.width() * r.height()));
  for (int y = r.top; y <= r.bottom; ++y) {
    for (int x = r.left; x <= r.right; ++x) {
      ASSERT_EQ(a.cells()[(y - r.top) * r.width() + (x - r.left)], Buffer::at(x, y))
          << x << "," << y;
    }
  }
}

TEST(WindowsSavedArea, GrowsToEveryWindowReadingOnlyNewCells) {
  Buffer b;
  SavedArea a;
  a.cover({0, 100, 79, 124}, b.reader());
  expect_holds(a, {0, 100, 79, 124});
  EXPECT_EQ(b.cells_read, 80 * 25);

  a.cover({0, 100, 79, 110}, b.reader());  // inside: nothing read
  EXPECT_EQ(b.cells_read, 80 * 25);

  a.cover({0, 98, 99, 127}, b.reader());  // wider and taller
  expect_holds(a, {0, 98, 99, 127});
  EXPECT_EQ(b.cells_read, 100 * 30);

  a.cover({150, 120, 159, 121}, b.reader());  // apart: the box between counts too
  expect_holds(a, {0, 98, 159, 127});
  EXPECT_EQ(b.cells_read, 160 * 30);
}

}  // namespace
}  // namespace vx
