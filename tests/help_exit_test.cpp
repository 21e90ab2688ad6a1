// The help screen and the exit screen: their texts' layout, the screens cell
// by cell, and the exit screen's pause, prompt and end.
#include <gtest/gtest.h>

#include <string>

#include "calc/build_settings.h"
#include "calc/exit_screen.h"
#include "calc/help_screen.h"
#include "tests/calc_fixture.h"

namespace vx::test {
namespace {

struct LineShape {
  int row;
  size_t length;
  size_t leading_blanks;
};

size_t leading_blanks(std::string_view s) {
  size_t n = s.find_first_not_of(' ');
  return n == std::string_view::npos ? s.size() : n;
}

TEST(HelpText, EachRowHasItsLengthAndLeadingBlanks) {
  const LineShape shapes[] = {
      {6, 75, 0},  {7, 75, 0},  {8, 56, 0},  {9, 13, 0},  {10, 72, 2}, {11, 73, 2},
      {12, 72, 2}, {13, 76, 2}, {14, 74, 0}, {15, 71, 0}, {16, 73, 0}, {17, 74, 0},
      {18, 75, 0}, {19, 73, 0}, {20, 70, 3}, {21, 26, 0},
  };
  for (const LineShape& shape : shapes) {
    std::string_view line = kHelpLines[shape.row - 6];
    EXPECT_EQ(line.size(), shape.length) << "row " << shape.row;
    EXPECT_EQ(leading_blanks(line), shape.leading_blanks) << "row " << shape.row;
  }
}

TEST(FarewellText, EachRowHasItsLengthAndLeadingBlanks) {
  const LineShape shapes[] = {
      {5, 65, 16},  {6, 66, 14},  {7, 63, 16},  {8, 62, 21},  {9, 15, 15},
      {10, 13, 13}, {11, 45, 33}, {12, 18, 18}, {13, 68, 13}, {14, 69, 14},
      {15, 54, 29}, {16, 26, 26}, {17, 65, 20}, {18, 21, 21},
  };
  for (const LineShape& shape : shapes) {
    std::string_view line = kFarewellLines[shape.row - 5];
    EXPECT_EQ(line.size(), shape.length) << "row " << shape.row;
    EXPECT_EQ(leading_blanks(line), shape.leading_blanks) << "row " << shape.row;
  }
  EXPECT_EQ(kFarewellLines[11 - 5].substr(33), "DISCLAIMER: ");
  std::string contact = contact_line();
  EXPECT_EQ(contact.size(), 39 + contact_address.size());
  EXPECT_EQ(leading_blanks(contact), 16u);
  EXPECT_EQ(contact.substr(38), std::string(contact_address) + " ");
  EXPECT_LE(contact_address.size(), 41u);
}

using HelpScreen = CalcTest;

TEST_F(HelpScreen, ShowsTheHelpInTheFrameWithTheReturnLineOverTheBorder) {
  key(kF1);
  then([&](const Screen& s) {
    for (int row = 6; row <= 21; ++row) {
      std::string_view line = kHelpLines[row - 6];
      EXPECT_EQ(s.row_bytes(row, 4, line.size()), line) << "row " << row;
      EXPECT_EQ(s.row_bytes(row, 2, 2), "  ") << "row " << row;
      EXPECT_EQ(s.at(row, 1).ch, 186);
      EXPECT_EQ(s.at(row, 80).ch, 186);
    }
    EXPECT_EQ(s.row_bytes(13, 4 + 76), "\xBA") << "the longest line ends in column 79";
    // No key hints: row 22 is blank between its borders.
    EXPECT_EQ(s.row_bytes(22), "\xBA" + std::string(78, ' ') + "\xBA");
    EXPECT_EQ(s.row_bytes(23, 1, 21), std::string(1, '\xC8') + std::string(20, '\xCD'));
    EXPECT_EQ(s.row_bytes(23, 22, 40), "   Press any key to return to program   ");
    EXPECT_EQ(s.row_bytes(23, 62, 19), std::string(18, '\xCD') + "\xBC");
    EXPECT_EQ(s.row_bytes(24), std::string(80, ' '));
    for (const Cell& c : s.cells) EXPECT_EQ(c.fg * 16 + c.bg, 11 * 16 + 1);
    EXPECT_EQ(s.row_bytes(2, 37, 9), "VELTRANOX");
  });
  run();
}

using ExitScreen = CalcTest;

TEST_F(ExitScreen, FarewellPauseThenPromptThenAnyKeyEnds) {
  platform.set_now(5000);
  key(kF10, 5000);
  // Keys at once after F10 are read and lost, the function keys included.
  key(kF10, 5100);
  key(kEnterKey, 5200);
  keys("abc");
  key(kF1);
  then([&](const Screen& s) {
    // The wait for the last key: the prompt came about one second after F10.
    EXPECT_EQ(platform.now_ms(), 6000);
    for (int row = 1; row <= 4; ++row) EXPECT_EQ(s.row_bytes(row), std::string(80, ' '));
    for (int row = 5; row <= 18; ++row) {
      std::string_view line = kFarewellLines[row - 5];
      EXPECT_EQ(s.row_bytes(row, 1, line.size()), line) << "row " << row;
      EXPECT_EQ(s.row_bytes(row, line.size() + 1), std::string(80 - line.size(), ' '));
    }
    EXPECT_EQ(s.row_bytes(19, 1, contact_line().size()), contact_line());
    EXPECT_EQ(s.row_bytes(20), std::string(80, ' '));
    EXPECT_EQ(s.row_bytes(21),
              "                        Press any key to exit this screen" + std::string(23, ' '));
    for (int row = 22; row <= 25; ++row) EXPECT_EQ(s.row_bytes(row), std::string(80, ' '));
    for (const Cell& c : s.cells) EXPECT_EQ(c.fg * 16 + c.bg, 11 * 16 + 1);
    EXPECT_FALSE(con.ended());
    key(kF5);  // no longer trapped: it ends the program like any key
  });
  run();
  // During the pause the screen showed the farewell text without the prompt.
  ASSERT_GE(waits.size(), 3u);
  const Screen& pause = waits[waits.size() - 2];
  EXPECT_EQ(pause.row_bytes(11, 34, 11), "DISCLAIMER:");
  EXPECT_EQ(pause.row_bytes(21), std::string(80, ' '));
  EXPECT_FALSE(ran_out);
  EXPECT_TRUE(con.ended());
  EXPECT_TRUE(platform.finished());
  EXPECT_EQ(con.exit_status(), 0);
  for (const Cell& c : con.screen().cells) EXPECT_EQ(c, (Cell{' ', 7, 0}));
  EXPECT_EQ(con.screen().row, 1);
  EXPECT_EQ(con.screen().col, 1);
}

TEST_F(ExitScreen, CtrlKEndsThePauseAtOnce) {
  key(kF10, 0);
  key(KeyPress::character(11), 200);
  then([&](const Screen& s) {
    EXPECT_EQ(platform.now_ms(), 200);
    EXPECT_EQ(s.row_bytes(21, 25, 33), "Press any key to exit this screen");
    EXPECT_EQ(con.traps().state(TrapId::TIMER), TrapState::OFF);
    key(ext(scan::kF1));
  });
  run();
  EXPECT_TRUE(con.ended());
}

TEST_F(ExitScreen, TrapsAreOffFromTheStart) {
  keys("1\r");
  key(kF10);
  then([&](const Screen&) {
    EXPECT_EQ(con.traps().state(TrapId::F1), TrapState::OFF);
    EXPECT_EQ(con.traps().state(TrapId::F5), TrapState::OFF);
    EXPECT_EQ(con.traps().state(TrapId::F10), TrapState::OFF);
  });
  run();
}

}  // namespace
}  // namespace vx::test
