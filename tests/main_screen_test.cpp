// The main screen: golden screens (glyphs and colours) at the first draw and
// after a full pass, the prompts appearing one at a time, the echo, and the
// credit row.
#include <gtest/gtest.h>

#include <string>

#include "calc/build_settings.h"
#include "calc/main_screen.h"
#include "calc/screen_parts.h"
#include "tests/calc_fixture.h"
#include "tests/golden_screens.h"

namespace vx::test {
namespace {

// The main screen: the frame with the given rows 6-21 and the key hints.
std::string golden(std::vector<std::string> rows_6_to_21) {
  rows_6_to_21.push_back(
      " <F1=Help>                      <F5=Clear all>                     <F10=Exit>");
  return framed_screen(rows_6_to_21);
}

const std::string kInstructionRow = "                       ENTER A ZERO FOR THE UNKNOWN VALUE";
const std::string kAxlePrompt = "                   PLEASE ENTER........ AXLE RATIO : ";

using MainScreen = CalcTest;

TEST_F(MainScreen, FirstDrawWaitsInTheAxleFieldOnZero) {
  run();
  ASSERT_TRUE(ran_out);
  const Screen& s = waits.front();
  EXPECT_TRUE(screen_is(s, golden({"", kInstructionRow, "", "", kAxlePrompt + " 0", "", "", "", "",
                                   "", "", "", "", "", "", ""})));
  std::string colours(25 * 81 - 1, '.');
  for (int r = 1; r < 25; ++r) colours[r * 81 - 1] = '\n';
  colours[9 * 81 + 54] = 'C';  // row 10, column 55: the cursor cell on the leading blank
  EXPECT_EQ(colour_picture(s), colours) << colour_picture(s);
}

TEST_F(MainScreen, FullPassShowsEveryEchoAndTheResult) {
  keys("3.23\r2500\r0\r29\r\r");
  run();
  ASSERT_TRUE(ran_out);
  const Screen& s = last_wait();
  EXPECT_TRUE(
      screen_is(s, golden({"", kInstructionRow, "", "", kAxlePrompt + " 3.23",
                           "                               ............ R.P.M. :  2500",
                           "                               .............M.P.H. :  0",
                           "                               ......TIRE DIAMETER :  29",
                           "                               ....OVERDRIVE RATIO :  1", "",
                           "                     SPEED IS.................   66.8 M.P.H.", "", "",
                           "", "                           HIT ANY KEY TO CONTINUE....", ""})));
  std::string colours(25 * 81 - 1, '.');
  for (int r = 1; r < 25; ++r) colours[r * 81 - 1] = '\n';
  EXPECT_EQ(colour_picture(s), colours) << "the last field's cursor cell is written over";
}

TEST_F(MainScreen, PromptsAppearOneAtATime) {
  keys("3.23\r");
  run();
  const Screen& s = last_wait();
  EXPECT_EQ(s.row_bytes(11, 2, 53), "                               ............ R.P.M. : ");
  for (int row = 12; row <= 14; ++row) EXPECT_EQ(s.row_bytes(row, 2, 78), std::string(78, ' '));
}

TEST_F(MainScreen, EchoIsTheNumberTextAndEightBlanks) {
  keys("3.23\r");
  run();
  const Screen& s = last_wait();
  EXPECT_EQ(s.row_bytes(10, 55, 13), " 3.23        ");
  for (int col = 55; col <= 67; ++col) EXPECT_EQ(s.at(10, col).fg, 11) << col;
}

TEST_F(MainScreen, LongestEchoStopsBeforeTheBorder) {
  keys("4D-324\r");  // the smallest subnormal: 16 digits and a 3-digit exponent
  run();
  const Screen& s = last_wait();
  EXPECT_EQ(s.row_bytes(10, 55, 25), " 4.94065645841247D-324   ");
  EXPECT_EQ(s.at(10, 80).ch, 0xBA);
  EXPECT_EQ(s.at(11, 1).ch, 0xBA) << "the echo wrapped onto the next row";
  EXPECT_EQ(s.row_bytes(11, 2, 53), "                               ............ R.P.M. : ");
}

TEST_F(MainScreen, CreditRowHasTheNoticeAndTheVersionLabel) {
  std::string credit = credit_text();
  ASSERT_EQ(credit.size(), 78u);
  EXPECT_EQ(credit[0], ' ');
  EXPECT_NE(credit[1], ' ');
  EXPECT_EQ(credit.back(), ' ');
  std::string label = "Version " + std::string(kVersion) + " ";
  EXPECT_EQ(credit.substr(78 - label.size()), label);
  EXPECT_FALSE(kVersion.empty());
}

TEST_F(MainScreen, FieldsReopenOnTheirValuesAfterASolve) {
  keys("3.23\r2500\r0\r29\r\r");
  keys("x");           // ends the wait: the main screen again
  keys("\r\r\r\r\r");  // Enter five times repeats the same solve
  run();
  const Screen& s = last_wait();
  EXPECT_EQ(s.row_bytes(16, 49, 6), "  66.8");
  EXPECT_EQ(state.road_speed, 0.0);
  EXPECT_EQ(state.axle_ratio, 3.23);
  EXPECT_EQ(state.tire_diameter, 29.0);
}

}  // namespace
}  // namespace vx::test
