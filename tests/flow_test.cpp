// The calculator flow: passes that keep their values, and the F1, F5 and F10
// traps taking control from anywhere (drawing, field entry, waits) for good.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// ---- journeys: the function keys from every place, and what each keeps ----

// Keys as text, one key per character ("\r" is Enter), with the extended keys
// named in braces: "3.23\r25{F1}".
std::vector<KeyPress> typed(std::string_view script) {
  static const std::pair<std::string_view, KeyPress> kNamed[] = {
      {"F1", keys::F1},
      {"F5", keys::F5},
      {"F10", keys::F10},
      {"Ctrl+F1", keys::CtrlF1},
      {"Shift+F10", keys::ShiftF10},
      {"Left", keys::Left},
  };
  std::vector<KeyPress> out;
  while (!script.empty()) {
    if (script.front() != '{') {
      out.push_back(ch(static_cast<uint8_t>(script.front())));
      script.remove_prefix(1);
      continue;
    }
    const size_t end = script.find('}');
    const std::string_view name = script.substr(1, end - 1);
    auto named = std::ranges::find(kNamed, name, &std::pair<std::string_view, KeyPress>::first);
    if (end == std::string_view::npos || named == std::end(kNamed)) {
      ADD_FAILURE() << "no key named " << script;
      return out;
    }
    out.push_back(named->second);
    script.remove_prefix(end + 1);
  }
  return out;
}

// The five entered values, in input order.
using Entered = std::array<double, 5>;
Entered entered(const CalcState& s) {
  return {s.axle_ratio, s.engine_rpm, s.road_speed, s.tire_diameter, s.overdrive_ratio};
}
const Entered kReset = {0, 0, 0, 0, 1};

enum class Shows { MAIN, HELP, FAREWELL };

// Cells of a row from a column, as they must read.
struct Text {
  int row, col;
  std::string text;
};

// Where a journey stops: the keys typed to get there, and what the program
// shows when it then waits for a key.
struct Stop {
  std::string keys;
  Shows shows;
  int field = 0;  // on the main screen: the row of the open field; 0 in a wait for any key
  std::vector<Text> texts = {};
  std::optional<Entered> values = {};
};

struct Journey {
  const char* name;
  std::vector<Stop> stops;
};
void PrintTo(const Journey& j, std::ostream* os) {
  *os << j.name;
}

const std::string kBlanks(78, ' ');  // a row between the borders with nothing on it

const Journey kJourneys[] = {
    {"TypicalUseSolvesAndAnyKeyBringsTheFieldsBack",
     {{"3.23\r2500\r0\r29\r\r", Shows::MAIN, 0, {{16, 49, "  66.8"}}},
      {"q", Shows::MAIN, 10, {{10, 55, " 3.23"}, {16, 2, kBlanks}}},
      {"\r\r\r\r\r",
       Shows::MAIN,
       0,
       {{11, 55, " 2500"}, {12, 55, " 0"}, {16, 49, "  66.8"}},
       Entered{3.23, 2500, 0, 29, 1}}}},
    {"FunctionKeysFromTheMainScreen",
     {{"{F1}", Shows::HELP},
      {"{Left}", Shows::MAIN, 10},  // an arrow ends the help screen like any key
      {"7\r", Shows::MAIN, 11},
      {"{F5}", Shows::MAIN, 10, {{10, 53, ":  0 "}}, kReset},
      {"{F10}", Shows::FAREWELL}}},
    {"F5InTheThirdFieldResetsTheValuesAndStartsOver",
     // A first pass, solved: every value away from its start. Then the third
     // field is being edited.
     {{"3.23\r2500\r0\r29\r2\rx4.1\r3000\r6", Shows::MAIN, 12},
      {"{F5}", Shows::MAIN, 10, {{10, 55, " 0"}, {11, 2, kBlanks}}, kReset}}},
    {"F1InTheThirdFieldShowsHelpAndTheFieldKeepsItsOldValue",
     // The third field keeps its value from before the edit, the two before
     // it their new ones.
     {{"3.23\r2500\r0\r29\r\rx4.1\r3000\r65", Shows::MAIN, 12, {{12, 55, "65"}}},
      {"{F1}", Shows::HELP, 0, {}, Entered{4.1, 3000, 0, 29, 1}},
      {"k", Shows::MAIN, 10, {{10, 55, " 4.1"}}}}},
    {"FunctionKeysFromInsideAField",
     {{"3.23\r25", Shows::MAIN, 11, {{11, 55, "25"}}},
      {"{F1}", Shows::HELP},
      {"k", Shows::MAIN, 10, {{10, 53, ":  3.23"}}},
      {"\r9", Shows::MAIN, 11, {{11, 55, "9"}}},
      {"{F5}", Shows::MAIN, 10, {{10, 53, ":  0 "}}},
      {"4", Shows::MAIN, 10, {{10, 53, ": 4"}}},
      {"{Shift+F10}", Shows::FAREWELL}}},  // a modified F10 is F10
    {"F10InAFieldGoesToTheExitScreenAndLeavesTheValues",
     {{"3.23\r25{F10}", Shows::FAREWELL, 0, {}, Entered{3.23, 0, 0, 0, 1}}}},
    {"F1DuringTheWaitAfterAResultKeepsTheValues",
     {{"3.23\r2500\r0\r29\r\r{F1}", Shows::HELP},
      {"{Left}\r\r\r\r\r", Shows::MAIN, 0, {{16, 49, "  66.8"}}, Entered{3.23, 2500, 0, 29, 1}}}},
    {"F1DuringTheFourValuesWaitShowsHelp",
     {{"\r\r\r\r\r", Shows::MAIN, 0, {{17, 25, "YOU MUST ENTER 4 OF THE VALUES"}}},
      {"{F1}", Shows::HELP}}},
    {"F5AndF10ActAtOnceOnTheHelpScreen",
     {{"5\r", Shows::MAIN, 11},
      {"{F1}", Shows::HELP},
      {"{F5}", Shows::MAIN, 10, {{10, 53, ":  0 "}}, kReset},
      {"{F1}", Shows::HELP},
      {"{F10}", Shows::FAREWELL}}},
    {"FunctionKeysWithModifiersActToo",
     {{"{Ctrl+F1}", Shows::HELP}, {"{Shift+F10}", Shows::FAREWELL}}},
};

class Journeys : public CalcTest, public ::testing::WithParamInterface<Journey> {
 protected:
  void type(const std::string& script) {
    for (KeyPress k : typed(script)) key(k);
  }
  void check(const Stop& stop, const Screen& s) {
    switch (stop.shows) {
      case Shows::MAIN:
        EXPECT_TRUE(shows_main(s));
        EXPECT_EQ(open_field_row(s), stop.field);
        break;
      case Shows::HELP:
        EXPECT_TRUE(shows_help(s));
        break;
      case Shows::FAREWELL:
        EXPECT_TRUE(shows_farewell(s));
        EXPECT_FALSE(con.ended());
        break;
    }
    for (const Text& t : stop.texts) {
      EXPECT_EQ(s.row_bytes(t.row, t.col, static_cast<int>(t.text.size())), t.text)
          << "row " << t.row << " from column " << t.col;
    }
    if (stop.values) {
      EXPECT_EQ(entered(state), *stop.values);
    }
  }
};

TEST_P(Journeys, EveryStopShowsWhatItShould) {
  const std::vector<Stop>& stops = GetParam().stops;
  type(stops.front().keys);
  for (size_t i = 0; i < stops.size(); ++i) {
    then([this, &stops, i](const Screen& s) {
      std::string shown = stops[i].keys;
      for (size_t at; (at = shown.find('\r')) != std::string::npos;) shown.replace(at, 1, "\\r");
      SCOPED_TRACE(::testing::Message() << "stop " << i + 1 << ", after \"" << shown << "\"");
      check(stops[i], s);
      if (i + 1 < stops.size()) type(stops[i + 1].keys);
    });
  }
  run();
  EXPECT_TRUE(ran_out);
}

INSTANTIATE_TEST_SUITE_P(Flow, Journeys, ::testing::ValuesIn(kJourneys),
                         [](const ::testing::TestParamInfo<Journey>& p) { return p.param.name; });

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
