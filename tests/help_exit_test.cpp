// The help screen and the exit screen against pictures of them drawn out here,
// and the exit screen's pause, prompt and end.
#include <gtest/gtest.h>

#include <string>

#include "tests/calc_fixture.h"
#include "tests/golden_screens.h"

namespace vx::test {
namespace {

std::string help_picture() {
  return picture(R"(
|╔══════════════════════════════════════════════════════════════════════════════╗|
|║                                   VELTRANOX                                  ║|
|║                                                                              ║|
|║ Drivetrain gearing calculator by the Veltranox developers      Version {ver} ║|
|╠══════════════════════════════════════════════════════════════════════════════╣|
|║  The five variables are axle ratio, engine RPM, road speed in MPH, overdrive ║|
|║  ratio and tire diameter in inches. Four of the five must be given, and the  ║|
|║  unknown one is entered as a zero or as an empty line.                       ║|
|║  For example:                                                                ║|
|║    Say you want to know the road speed at 2500 RPM, and you know that        ║|
|║    the axle ratio is 3.23 to 1 and the tires are 29 inches tall. Simply      ║|
|║    type each of these values at its prompt. In this example the value        ║|
|║    you want is the road speed, so type a '0' at the MPH prompt.              ║|
|║  Type the axle ratio without its 'to 1' part. And remember that the tire     ║|
|║  height to enter is its real diameter in inches. The best way to find it     ║|
|║  is to measure from the road to the centre of the hub and double that.       ║|
|║  This covers the squat of the tire; the overdrive ratio has a default value  ║|
|║  of 1 to 1 for convenience. You may also enter a                             ║|
|║  first-gear or transfer-case low-range reduction ratio as the overdrive.     ║|
|║     Pressing F5 sets all variables back to zero and goes back to the         ║|
|║  start of the program.                                                       ║|
|║                                                                              ║|
|╚════════════════════   Press any key to return to program   ══════════════════╝|
|                                                                                |
|                                                                                |
)");
}

// The exit screen once its prompt is up; during the pause row 21 is blank.
std::string exit_picture() {
  return picture(R"(
|                                                                                |
|                                                                                |
|                                                                                |
|                                                                                |
|                If you find this program useful, please use it.                 |
|              If you don't like it, tell me why. I would also like              |
|                to know how many people use it, so if it is                     |
|                     not too much trouble, send me an e-mail.                   |
|                                                                                |
|                                                                                |
|                                 DISCLAIMER:                                    |
|                                                                                |
|             I cannot promise that this software will work on your              |
|              system, or that it will give accurate results.                    |
|                             Use it as a guide only.                            |
|                                                                                |
|                    You are welcome to pass it on to others.                    |
|                                                                                |
|                Contact the author at {contact}                                 |
|                                                                                |
|                        Press any key to exit this screen                       |
|                                                                                |
|                                                                                |
|                                                                                |
|                                                                                |
)");
}

std::string blank_picture() {
  return picture(R"(
|                                                                                |
|                                                                                |
|                                                                                |
|                                                                                |
|                                                                                |
|                                                                                |
|                                                                                |
|                                                                                |
|                                                                                |
|                                                                                |
|                                                                                |
|                                                                                |
|                                                                                |
|                                                                                |
|                                                                                |
|                                                                                |
|                                                                                |
|                                                                                |
|                                                                                |
|                                                                                |
|                                                                                |
|                                                                                |
|                                                                                |
|                                                                                |
|                                                                                |
)");
}

bool all_in(const Screen& s, int fg, int bg) {
  for (const Cell& c : s.cells) {
    if (c.fg != fg || c.bg != bg) return false;
  }
  return true;
}

using HelpScreen = CalcTest;

TEST_F(HelpScreen, ShowsTheHelpInTheFrameWithTheReturnLineOverTheBorder) {
  key(kF1);
  then([&](const Screen& s) {
    EXPECT_TRUE(screen_is(s, help_picture()));
    EXPECT_TRUE(all_in(s, 11, 1));
  });
  run();
}

using ExitScreen = CalcTest;

TEST_F(ExitScreen, FarewellPauseThenPromptThenAnyKeyEnds) {
  platform.set_now(5000);
  key(kF10, 5010);  // once the first field waits
  // Keys at once after F10 are read and lost, the function keys included.
  key(kF10, 5100);
  key(kEnterKey, 5200);
  keys("abc");
  key(kF1);
  then([&](const Screen& s) {
    // The wait for the last key: the prompt came one second after F10.
    EXPECT_EQ(platform.now_ms(), 6010);
    EXPECT_TRUE(screen_is(s, exit_picture()));
    EXPECT_TRUE(all_in(s, 11, 1));
    EXPECT_FALSE(con.ended());
    key(kF5);  // no longer trapped: it ends the program like any key
  });
  run();
  // During the pause the screen showed the farewell text without the prompt.
  ASSERT_GE(waits.size(), 3u);
  EXPECT_TRUE(screen_is(waits[waits.size() - 2], with_blank_row(exit_picture(), 21)));
  EXPECT_FALSE(ran_out);
  EXPECT_TRUE(con.ended());
  EXPECT_TRUE(platform.finished());
  EXPECT_EQ(con.exit_status(), 0);
  EXPECT_TRUE(screen_is(con.screen(), blank_picture()));
  EXPECT_TRUE(all_in(con.screen(), 7, 0));
  EXPECT_EQ(con.screen().row, 1);
  EXPECT_EQ(con.screen().col, 1);
}

TEST_F(ExitScreen, CtrlKEndsThePauseAtOnce) {
  key(kF10, 10);
  key(KeyPress::character(11), 200);
  then([&](const Screen& s) {
    EXPECT_EQ(platform.now_ms(), 200);
    EXPECT_TRUE(screen_is(s, exit_picture()));
    EXPECT_EQ(con.traps().state(TrapId::TIMER), TrapState::OFF);
    key(ext(scan::kF1));
  });
  run();
  EXPECT_TRUE(con.ended());
}

TEST_F(ExitScreen, TimerFiringAsThePromptIsWrittenWritesItOnce) {
  // Ctrl+K a moment before the second is up: the timer still fires while the
  // prompt step runs, which then starts again from the top and must write
  // over the same row.
  key(kF10, 10);
  key(KeyPress::character(11), 1009);
  platform.on_look = [&](ScriptedPlatform& p) {
    const Screen& s = con.screen();
    if (con.traps().state(TrapId::TIMER) == TrapState::ON &&
        s.row_bytes(21, 25, 33) == "Press any key to exit this screen") {
      p.set_now(1010);
    }
  };
  then([&](const Screen& s) {
    EXPECT_EQ(platform.now_ms(), 1010);
    EXPECT_TRUE(screen_is(s, exit_picture()));
    key(kEnterKey);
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
