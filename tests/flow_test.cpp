// The calculator flow: passes that keep their values, and the F1, F5 and F10
// traps taking control from anywhere (drawing, field entry, waits) for good.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <array>

#include "tests/calc_fixture.h"
#include "tests/support/heap_in_use.h"

namespace vx::test {
namespace {

bool shows_help(const Screen& s) {
  return s.row_bytes(23, 25, 34) == "Press any key to return to program";
}
bool shows_main(const Screen& s) {
  return s.row_bytes(22, 3, 9) == "<F1=Help>";
}
bool shows_farewell(const Screen& s) {
  return s.row_bytes(11, 34, 11) == "DISCLAIMER:";
}
// The row of the field whose cursor cell shows, or 0.
int open_field_row(const Screen& s) {
  for (int row = 10; row <= 14; ++row) {
    for (int col = 55; col <= 63; ++col) {
      if (s.at(row, col).fg == 23) return row;
    }
  }
  return 0;
}

using Flow = CalcTest;

// The fixture itself: a check the run never comes to must not pass unseen.
TEST_F(Flow, ACheckTheRunNeverComesToFailsTheTest) {
  key(kF10);
  then([&](const Screen&) { key(kEnterKey); });  // ends the program
  then([&](const Screen&) { ADD_FAILURE() << "a step after the end ran"; });
  EXPECT_NONFATAL_FAILURE(run(), "1 scripted step(s) never ran: the program ended");
  EXPECT_TRUE(con.ended());
}

TEST_F(Flow, AKeyWhoseMomentNeverComesFailsTheTest) {
  press_when(kF1, [] { return false; });
  EXPECT_NONFATAL_FAILURE(run(), "the moment for the key never came");
}

TEST_F(Flow, TypicalUseSolvesAndAnyKeyBringsTheFieldsBack) {
  keys("3.23\r2500\r0\r29\r\r");
  then([&](const Screen& s) {
    EXPECT_EQ(s.row_bytes(16, 49, 6), "  66.8");
    keys("q");
  });
  then([&](const Screen& s) {
    EXPECT_TRUE(shows_main(s));
    EXPECT_EQ(open_field_row(s), 10);
    EXPECT_EQ(s.row_bytes(10, 55, 5), " 3.23");
    EXPECT_EQ(s.row_bytes(16, 2, 78), std::string(78, ' '));
    keys("\r\r\r\r\r");
  });
  then([&](const Screen& s) {
    EXPECT_EQ(s.row_bytes(11, 55, 5), " 2500");
    EXPECT_EQ(s.row_bytes(12, 55, 2), " 0");
    EXPECT_EQ(s.row_bytes(16, 49, 6), "  66.8");
  });
  run();
  EXPECT_TRUE(ran_out);
}

TEST_F(Flow, F5InTheThirdFieldResetsTheValuesAndStartsOver) {
  keys("3.23\r2500\r0\r29\r2\rx");  // a first pass, solved: every value away from its start
  keys("4.1\r3000\r6");
  key(kF5);
  then([&](const Screen& s) {
    EXPECT_EQ(state.axle_ratio, 0.0);
    EXPECT_EQ(state.engine_rpm, 0.0);
    EXPECT_EQ(state.road_speed, 0.0);
    EXPECT_EQ(state.tire_diameter, 0.0);
    EXPECT_EQ(state.overdrive_ratio, 1.0);
    EXPECT_EQ(open_field_row(s), 10);
    EXPECT_EQ(s.row_bytes(10, 55, 2), " 0");
    EXPECT_EQ(s.row_bytes(11, 2, 78), std::string(78, ' '));
  });
  run();
}

TEST_F(Flow, F1InTheThirdFieldShowsHelpAndTheFieldKeepsItsOldValue) {
  keys("3.23\r2500\r0\r29\r\rx");  // a first pass, solved
  keys("4.1\r3000\r65");           // the third field is being edited
  key(kF1);
  then([&](const Screen& s) {
    EXPECT_TRUE(shows_help(s));
    EXPECT_EQ(state.axle_ratio, 4.1);
    EXPECT_EQ(state.engine_rpm, 3000.0);
    EXPECT_EQ(state.road_speed, 0.0);  // its value from before the edit
    keys("k");
  });
  then([&](const Screen& s) {
    EXPECT_TRUE(shows_main(s));
    EXPECT_EQ(open_field_row(s), 10);
    EXPECT_EQ(s.row_bytes(10, 55, 4), " 4.1");
  });
  run();
}

TEST_F(Flow, F1DuringTheWaitAfterAResultKeepsTheValues) {
  keys("3.23\r2500\r0\r29\r\r");
  key(kF1);
  then([&](const Screen& s) {
    EXPECT_TRUE(shows_help(s));
    key(ext(scan::kLeft));  // an arrow ends the help screen like any key
    keys("\r\r\r\r\r");
  });
  then([&](const Screen& s) {
    EXPECT_EQ(s.row_bytes(16, 49, 6), "  66.8");
    EXPECT_EQ(state.road_speed, 0.0);
  });
  run();
}

TEST_F(Flow, F1DuringTheFourValuesWaitShowsHelp) {
  keys("\r\r\r\r\r");
  then([&](const Screen& s) {
    EXPECT_EQ(s.row_bytes(17, 25, 30), "YOU MUST ENTER 4 OF THE VALUES");
    key(kF1);
  });
  then([&](const Screen& s) { EXPECT_TRUE(shows_help(s)); });
  run();
}

TEST_F(Flow, F1PressedTwiceOnHelpBringsItBackOnceAfterTheRedraw) {
  key(kF1);
  size_t help_waits = 0;
  then([&](const Screen& s) {
    ASSERT_TRUE(shows_help(s));
    help_waits = waits.size();
    key(kF1);
    key(kF1);
    keys("z");
  });
  then([&](const Screen& s) {
    // The redraw drew the main screen's frame and hints, then F1 fired as
    // its trap was armed again: the help screen, with no main-screen wait
    // between; the F1 presses themselves ended nothing.
    EXPECT_TRUE(shows_help(s));
    for (size_t i = help_waits - 1; i < waits.size(); ++i) EXPECT_TRUE(shows_help(waits[i])) << i;
    keys("z");
  });
  then([&](const Screen& s) {
    EXPECT_TRUE(shows_main(s));
    EXPECT_EQ(open_field_row(s), 10);
  });
  run();
}

TEST_F(Flow, F5AndF10ActAtOnceOnTheHelpScreen) {
  keys("7\r");
  key(kF1);
  then([&](const Screen& s) {
    ASSERT_TRUE(shows_help(s));
    key(kF5);
  });
  then([&](const Screen& s) {
    EXPECT_EQ(state.axle_ratio, 0.0);
    EXPECT_TRUE(shows_main(s));
    key(kF1);
    key(kF10);
  });
  then([&](const Screen& s) { EXPECT_TRUE(shows_farewell(s)); });
  run();
}

TEST_F(Flow, FunctionKeysWithModifiersActToo) {
  key(ext(scan::kCtrlF1));
  then([&](const Screen& s) {
    EXPECT_TRUE(shows_help(s));
    key(ext(scan::kShiftF1 + 9));  // Shift+F10
  });
  then([&](const Screen& s) { EXPECT_TRUE(shows_farewell(s)); });
  run();
}

TEST_F(Flow, F10InAFieldGoesToTheExitScreenAndLeavesTheValues) {
  keys("3.23\r25");
  key(kF10);
  then([&](const Screen& s) {
    EXPECT_TRUE(shows_farewell(s));
    EXPECT_EQ(state.axle_ratio, 3.23);
    EXPECT_EQ(state.engine_rpm, 0.0);
    EXPECT_FALSE(con.ended());
  });
  run();
}

TEST_F(Flow, KeysTypedAheadOfTheProgramAreOrdinaryKeysF1F5AndF10Too) {
  // Typed before the program started: the traps were off when these keys
  // came. F1 as the first key starts the text "0", F5 and F10 are extended
  // keys that change nothing, and the digit follows.
  platform.key_gap_ms = 0;
  key(kF1);
  key(kF5);
  key(kF10);
  keys("7\r");
  then([&](const Screen& s) {
    EXPECT_EQ(state.axle_ratio, 7.0);
    EXPECT_EQ(open_field_row(s), 11);
    for (const Screen& w : waits) EXPECT_TRUE(shows_main(w));
    key(kF1);  // pressed now, with the traps armed, it is F1
  });
  then([&](const Screen& s) { EXPECT_TRUE(shows_help(s)); });
  run();
}

TEST_F(Flow, TrapDuringDrawingAbandonsTheRestOfTheScreen) {
  const std::string typed = "3.23\r2500\r0\r29\r\rx";  // a result, then the key that redraws
  keys(typed);
  // Halfway through the redraw: the side borders down to row 12.
  press_when(kF1, [&] {
    const Screen& s = con.screen();
    return platform.keys_read() == static_cast<int>(typed.size()) && s.at(12, 80).ch == 0xBA &&
           s.at(13, 1).ch == ' ';
  });
  then([&](const Screen& s) {
    EXPECT_TRUE(shows_help(s));
    // The wait before was the one for the result: no field opened between,
    // and none of the main screen's rows are left.
    EXPECT_EQ(waits[waits.size() - 2].row_bytes(16, 49, 6), "  66.8");
    EXPECT_EQ(s.row_bytes(22, 2, 78), std::string(78, ' '));
  });
  run();
}

// A key pressed at an event point takes control there: the step after it is
// not done. The reset point's five steps, each in turn.
class ResetSteps : public CalcTest, public ::testing::WithParamInterface<int> {};

TEST_P(ResetSteps, F10BeforeAStepLeavesItAndTheStepsAfterItUndone) {
  const int done = GetParam();           // steps done when F10 comes
  keys("3.23\r2500\r60\r29\r2\rx");      // every value away from its start
  key(kF5);                              // in the next pass's first field
  using Values = std::array<double, 5>;  // in the order the reset sets them
  auto values = [&] {
    return Values{state.axle_ratio, state.road_speed, state.engine_rpm, state.tire_diameter,
                  state.overdrive_ratio};
  };
  auto after_steps = [](int n) {
    Values v = {3.23, 60, 2500, 29, 2};
    const Values start = {0, 0, 0, 0, 1};
    for (int i = 0; i < n; ++i) v[i] = start[i];
    return v;
  };
  press_when(kF10, [&] {
    return con.traps().state(TrapId::F5) == TrapState::HELD && values() == after_steps(done);
  });
  then([&](const Screen& s) {
    EXPECT_TRUE(shows_farewell(s));
    EXPECT_EQ(values(), after_steps(done));
  });
  run();
}

INSTANTIATE_TEST_SUITE_P(EachStep, ResetSteps, ::testing::Range(0, 5));

TEST_F(Flow, KeyComingJustBeforeTheSolveTakesControlBeforeTheResultIsStored) {
  const std::string typed = "3.23\r2500\r0\r29\r\r";
  keys(typed);
  // The fifth echo is written and the cursor is on row 15: the solve is next.
  press_when(kF1, [&] {
    return platform.keys_read() == static_cast<int>(typed.size()) && con.screen().row == 15 &&
           con.screen().col == 1;
  });
  then([&](const Screen& s) {
    EXPECT_TRUE(shows_help(s));
    EXPECT_EQ(state.result(Quantity::MPH), 0.0);
  });
  run();
}

TEST_F(Flow, KeyComingAsAFieldIsLeftKeepsItsOldValue) {
  keys("57");
  key(ext(scan::kLeft));
  keys("\r");
  // Enter is read and the editor has written its text, "57" from column 55,
  // for the last time: storing the value is next.
  press_when(kF1, [&] {
    return platform.keys_read() == 4 && con.screen().row == 10 && con.screen().col == 57;
  });
  then([&](const Screen& s) {
    EXPECT_TRUE(shows_help(s));
    EXPECT_EQ(state.axle_ratio, 0.0);
  });
  run();
}

TEST_F(Flow, HundredThousandTransfersRunInConstantMemory) {
  constexpr int kRounds = 100'000;
  int round = 0;
  size_t heap_at_start = 0, heap_now = 0;
  platform.on_wait = [&](const Screen&) {
    if (round == 1000) heap_at_start = heap_in_use();
    if (round >= kRounds) heap_now = heap_in_use();
  };
  platform.keep_bell_screens = false;
  platform.refill = [&](ScriptedPlatform& p) {
    if (++round > kRounds) return false;
    if (round % 2 == 0) {  // F5 from inside a field
      p.type_text("12");
      p.type(kF5);
    } else {  // into the help screen and out again
      p.type(kF1);
      p.type_text("q");
    }
    return true;
  };
  run();
  EXPECT_GT(round, kRounds);
  EXPECT_EQ(heap_now, heap_at_start) << "heap in use grew";
  EXPECT_TRUE(shows_main(con.screen()));
}

}  // namespace
}  // namespace vx::test
