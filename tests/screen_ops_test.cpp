// Screen operations: text output with its control codes, the column-81 and
// long-text rules, scrolling, clearing and cursor moves.
#include <gtest/gtest.h>

#include <string>

#include "tests/console_fixture.h"

namespace vx::test {
namespace {

using ScreenOps = ConsoleTest;

TEST_F(ScreenOps, TextTakesTheCurrentColorsAndAdvancesTheCursor) {
  con.set_color(11, 1);
  con.move_cursor(3, 10);
  con.put_text("AB");
  EXPECT_EQ(row_text(3, 10, 2), "AB");
  EXPECT_EQ(cell(3, 10), (Cell{'A', 11, 1}));
  EXPECT_EQ(cell(3, 12), (Cell{' ', 7, 0}));
  EXPECT_EQ(con.cursor_row(), 3);
  EXPECT_EQ(con.cursor_col(), 12);
}

TEST_F(ScreenOps, FullRowThenLineEndGoesDownOneRow) {
  con.move_cursor(5, 1);
  con.put_text(std::string(80, 'x'));
  EXPECT_EQ(con.cursor_row(), 5);
  EXPECT_EQ(con.cursor_col(), 81);
  // The empty text draws nothing, so only put_line's own line end acts. Had the 80th character
  // wrapped at once, the cursor would already be on row 6 and this call would leave it on row 7.
  con.put_line("");
  EXPECT_EQ(con.cursor_row(), 6);
  EXPECT_EQ(con.cursor_col(), 1);
  EXPECT_EQ(row_text(6), std::string(80, ' '));
}

TEST_F(ScreenOps, CharacterPastColumn80EndsTheLineFirst) {
  con.move_cursor(5, 80);
  // One character fits in the 81 - 80 = 1 column left and parks the cursor at column 81. The next
  // finds no column left, so the line ends before it is drawn and it lands on row 6.
  con.put_text("a");
  con.put_text("b");
  EXPECT_EQ(cell(5, 80).ch, 'a');
  EXPECT_EQ(cell(6, 1).ch, 'b');
  EXPECT_EQ(con.cursor_col(), 2);
}

// Text longer than the 81 - col columns left on the row moves to the next row before its first
// character. In column 1 a new row would gain nothing, so the text starts there and wraps.
TEST_F(ScreenOps, LongTextStartsWithALineEndUnlessInColumn1) {
  struct Case {
    int col;
    size_t length;
    int first_row;
    int first_col;
  } cases[] = {
      {75, 6, 4, 75},  // 6 = 81 - 75 fits
      {75, 7, 5, 1},   // one more starts on the next row
      {2, 79, 4, 2},   // fits exactly
      {2, 80, 5, 1},   //
      {1, 100, 4, 1},  // column 1: wraps instead
  };
  for (const Case& c : cases) {
    // A new console for each case gives a blank screen, which the check of the left neighbour
    // below depends on.
    ScriptedPlatform p;
    Console k{p};
    k.move_cursor(4, c.col);
    k.put_text(std::string(c.length, '#'));
    EXPECT_EQ(k.screen().at(c.first_row, c.first_col).ch, '#')
        << "col " << c.col << " length " << c.length;
    // A blank to the left shows that the text begins in this column. Column 1 has no left
    // neighbour to look at.
    if (c.first_col > 1) {
      EXPECT_EQ(k.screen().at(c.first_row, c.first_col - 1).ch, ' ');
    }
  }
}

TEST_F(ScreenOps, ControlCodesMoveTheCursorAndWriteNothing) {
  struct Case {
    const char* name;
    int row, col;
    char code;
    // Tab stops lie at 1, 9, 17 and so on up to 81, and a tab on a stop goes to the next one: 9
    // leads to 17. Left in column 1 goes back to column 80 of the row above, while right stops at
    // 80.
    int want_row, want_col;
  } cases[] = {
      {"tab from 1", 3, 1, 9, 3, 9},
      {"tab from 8", 3, 8, 9, 3, 9},
      {"tab from 9", 3, 9, 9, 3, 17},
      {"tab from 75", 3, 75, 9, 3, 81},
      {"line feed", 3, 40, 10, 4, 1},
      {"carriage return", 3, 40, 13, 4, 1},
      {"home", 9, 40, 11, 1, 1},
      {"right", 3, 40, 28, 3, 41},
      {"right at 80", 3, 80, 28, 3, 80},
      {"left", 3, 40, 29, 3, 39},
      {"left in column 1", 3, 1, 29, 2, 80},
      {"left at 1,1", 1, 1, 29, 1, 1},
      {"up", 3, 40, 30, 2, 40},
      {"up on row 1", 1, 40, 30, 1, 40},
      {"down", 3, 40, 31, 4, 40},
      {"down on row 24", 24, 40, 31, 24, 40},
  };
  for (const Case& c : cases) {
    ScriptedPlatform p;
    Console k{p};
    // The screen is painted 14 on 4 and the current colours are then changed to 3 on 2, so even a
    // blank written by a control code shows up by its colours.
    k.set_color(14, 4);
    k.clear_screen();
    k.set_color(3, 2);
    k.move_cursor(c.row, c.col);
    k.put_text(std::string(1, c.code));
    EXPECT_EQ(k.screen().row, c.want_row) << c.name;
    EXPECT_EQ(k.screen().col, c.want_col) << c.name;
    bool tab = c.code == 9;
    for (int col = 1; col <= kCols; ++col) {
      // Tab is the exception among these codes: it paints blanks from the old column up to, not
      // including, the new one. From column 75 to 81 that is columns 75 to 80.
      bool blanked = tab && col >= c.col && col < c.want_col;
      EXPECT_EQ(k.screen().at(c.row, col),
                (Cell{' ', uint8_t(blanked ? 3 : 14), uint8_t(blanked ? 2 : 4)}))
          << c.name << " col " << col;
    }
    EXPECT_EQ(p.bells(), 0) << c.name;
  }
}

TEST_F(ScreenOps, BellCodeRingsInPlace) {
  con.move_cursor(2, 5);
  // The escape for the bell is one letter long, so the b after it is an ordinary character. The
  // bell takes no column, which leaves a and b side by side.
  con.put_text("a\ab");
  EXPECT_EQ(platform.bells(), 1);
  EXPECT_EQ(row_text(2, 5, 2), "ab");
  ASSERT_EQ(platform.bell_screens().size(), 1u);
  // The copy taken at the bell has the a but not yet the b, so the bell rings at its place in the
  // text and not before or after the whole string.
  EXPECT_EQ(platform.bell_screens()[0].at(2, 5).ch, 'a');
  EXPECT_EQ(platform.bell_screens()[0].at(2, 6).ch, ' ');
}

TEST_F(ScreenOps, FormFeedClearsRows1To24OnlyAndHomes) {
  con.move_cursor(24, 1);
  con.put_text("low");
  con.set_color(11, 1);
  con.put_text("\x0c");
  EXPECT_EQ(con.cursor_row(), 1);
  EXPECT_EQ(con.cursor_col(), 1);
  EXPECT_EQ(cell(24, 1), (Cell{' ', 11, 1}));
  // Row 25 keeps its starting colours of 7 on 0, which tells a form feed apart from clear_screen.
  EXPECT_EQ(cell(25, 80), (Cell{' ', 7, 0}));
}

TEST_F(ScreenOps, EveryOtherCodeIsDrawnAsItsGlyph) {
  std::string all;
  for (int b = 0; b < 256; ++b) {
    // Ten codes are left out, so 246 bytes are drawn, byte 0 among them. From column 1 they fill
    // rows 1 to 3 and six columns of row 4.
    bool control = b == 7 || (b >= 9 && b <= 13) || (b >= 28 && b <= 31);
    if (!control) all += static_cast<char>(b);
  }
  con.move_cursor(1, 1);
  con.put_text(all);
  std::string shown = row_text(1) + row_text(2) + row_text(3) + row_text(4);
  EXPECT_EQ(shown.substr(0, all.size()), all);
}

TEST_F(ScreenOps, PutLineOnRow24ScrollsRows1To24Only) {
  con.set_color(11, 1);
  con.clear_screen();
  con.move_cursor(1, 1);
  con.put_text("top");
  con.move_cursor(2, 1);
  con.put_text("second");
  // Row 25 is reachable only by clearing, so mark it through the model's
  // colours: the clear above painted it 11 on 1.
  con.set_color(2, 3);
  con.move_cursor(24, 1);
  // The text is drawn on row 24 first and the line end then scrolls: "bottom" moves to row 23,
  // "second" to row 1, and "top" is lost.
  con.put_line("bottom");
  EXPECT_EQ(row_text(1, 1, 6), "second");
  EXPECT_EQ(row_text(23, 1, 6), "bottom");
  EXPECT_EQ(cell(24, 1), (Cell{' ', 2, 3}));  // the new row takes the current colours
  EXPECT_EQ(cell(25, 1), (Cell{' ', 11, 1}));
  EXPECT_EQ(con.cursor_row(), 24);
  EXPECT_EQ(con.cursor_col(), 1);
}

TEST_F(ScreenOps, ClearScreenPaintsAll25RowsAndHomes) {
  con.move_cursor(10, 10);
  con.put_text("junk");
  con.set_color(23, 12);
  con.clear_screen();
  // The colour number 23 must come back whole from each cell, not cut down to 0-15.
  for (const Cell& c : screen().cells) EXPECT_EQ(c, (Cell{' ', 23, 12}));
  EXPECT_EQ(con.cursor_row(), 1);
  EXPECT_EQ(con.cursor_col(), 1);
}

TEST_F(ScreenOps, MoveCursorClampsAndColumnOnlyKeepsTheRow) {
  con.move_cursor(0, 0);
  EXPECT_EQ(con.cursor_row(), 1);
  EXPECT_EQ(con.cursor_col(), 1);
  // A move stops at column 80, although drawing text can leave the cursor at 81.
  con.move_cursor(25, 81);
  EXPECT_EQ(con.cursor_row(), 24);
  EXPECT_EQ(con.cursor_col(), 80);
  con.move_cursor(7, 3);
  con.move_cursor(std::nullopt, 55);
  EXPECT_EQ(con.cursor_row(), 7);
  EXPECT_EQ(con.cursor_col(), 55);
}

TEST_F(ScreenOps, KeysQueueInOrderAndExtendedKeysKeepTheirScanCode) {
  platform.type_text("7a");
  platform.type(KeyPress::extended(scan::kLeft));
  platform.type(KeyPress::extended(scan::kF1));  // no trap on: an ordinary key
  EXPECT_EQ(con.poll_key(), KeyPress::character('7'));
  EXPECT_EQ(con.poll_key(), KeyPress::character('a'));
  EXPECT_EQ(con.poll_key(), KeyPress::extended(scan::kLeft));
  EXPECT_EQ(con.poll_key(), KeyPress::extended(scan::kF1));
  // With the script used up, the platform throws on a wait that no key or deadline can end.
  EXPECT_THROW(con.poll_key(), ScriptExhausted);
}

TEST_F(ScreenOps, FullKeyQueueDropsWhatExceedsItsLimitWithOneBell) {
  auto type_run = [this](int n) {
    for (int i = 0; i < n; ++i) {
      // The letters cycle, so a key lost or out of order within the run shows up as a mismatch.
      platform.type(KeyPress::character(static_cast<uint8_t>('a' + i % 26)));
    }
  };
  type_run(Console::kKeyQueueLimit + 500);
  for (int i = 0; i < Console::kKeyQueueLimit; ++i) {
    ASSERT_EQ(con.poll_key(), KeyPress::character(static_cast<uint8_t>('a' + i % 26)));
    // All 500 were dropped as the queue filled: one bell for them.
    ASSERT_EQ(platform.bells(), 1);
  }
  // Room again, then another flood: another bell for the next run lost.
  type_run(Console::kKeyQueueLimit + 3);
  // The first poll takes in the whole second flood. The last 3 keys find the queue full and are
  // dropped together, which adds one bell.
  EXPECT_EQ(con.poll_key(), KeyPress::character('a'));
  EXPECT_EQ(platform.bells(), 2);
  for (int i = 1; i < Console::kKeyQueueLimit; ++i) ASSERT_TRUE(con.poll_key());
  // The dropped keys are gone for good: after exactly kKeyQueueLimit keys nothing is left to read.
  EXPECT_THROW(con.poll_key(), ScriptExhausted);
}

TEST_F(ScreenOps, EndProgramKeepsTheScreenAndExitsWithZero) {
  con.set_color(7, 0);
  con.clear_screen();
  con.end_program();
  EXPECT_TRUE(con.ended());
  EXPECT_EQ(con.exit_status(), 0);
  // The flag is set only in the platform's finish, so this shows that the console passed the end
  // on to it.
  EXPECT_TRUE(platform.finished());
}

}  // namespace
}  // namespace vx::test
