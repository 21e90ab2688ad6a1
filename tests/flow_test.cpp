// The calculator flow: passes that keep their values, and the F1, F5 and F10
// traps taking control from anywhere (drawing, field entry, waits) for good.
#include <gtest/gtest.h>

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
  keys("3.23\r2500\r6");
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

TEST_F(Flow, TrapDuringDrawingAbandonsTheRestOfTheScreen) {
  // Keys typed ahead of the program: F1 arrives before the first pass has
  // drawn anything the user could answer, and fires at the first event point
  // after the traps are armed, before a single field opens.
  platform.key_gap_ms = 0;
  key(kF1);
  then([&](const Screen& s) {
    EXPECT_TRUE(shows_help(s));
    EXPECT_EQ(waits.size(), 1u);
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
