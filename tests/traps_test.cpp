// The trap state table, the due order of latched events, and the traps seen
// through the console: which keys reach poll_key and when a trap fires.
#include <gtest/gtest.h>

#include <functional>
#include <string_view>
#include <vector>

#include "console/traps.h"
#include "tests/console_fixture.h"

namespace vx::test {
namespace {

enum class Happening { PRESS, TURN_ON, TURN_OFF };

// Reaches each state through the table's own calls. The target is bound first because a latch
// without one is not due, and take_due is the way into HELD. OFF with latched true cannot be
// built, as a press on a trap that is off is ignored.
TrapTable table_in(TrapState state, bool latched) {
  TrapTable t;
  t.bind(TrapId::F1, 100);
  if (state != TrapState::OFF) t.turn_on(TrapId::F1);
  if (latched) t.happen(TrapId::F1);
  // HELD needs a dispatch, and a dispatch clears the latch, so the latched case needs two presses
  // and the unlatched case one.
  if (state == TrapState::HELD) {
    if (!latched) {
      t.happen(TrapId::F1);
      t.take_due();
    } else {
      t.take_due();  // hold it, then latch again
      t.happen(TrapId::F1);
    }
  }
  return t;
}

// Every row that wants a due trap ends ON and latched; a latch on a HELD trap waits.
TEST(TrapTable, StateTable) {
  struct Case {
    const char* name;
    TrapState from;
    bool latched;
    Happening what;
    TrapState to;
    bool want_latched;
    bool want_due;
  } cases[] = {
      {"off, press: ignored", TrapState::OFF, false, Happening::PRESS, TrapState::OFF, false,
       false},
      {"on, press: latched, due", TrapState::ON, false, Happening::PRESS, TrapState::ON, true,
       true},
      {"held, press: latched", TrapState::HELD, false, Happening::PRESS, TrapState::HELD, true,
       false},
      {"off, turned on", TrapState::OFF, false, Happening::TURN_ON, TrapState::ON, false, false},
      {"on, turned on: no change", TrapState::ON, true, Happening::TURN_ON, TrapState::ON, true,
       true},
      {"held, turned on: on", TrapState::HELD, false, Happening::TURN_ON, TrapState::ON, false,
       false},
      {"held and latched, turned on: latch due", TrapState::HELD, true, Happening::TURN_ON,
       TrapState::ON, true, true},
      {"off, turned off: no change", TrapState::OFF, false, Happening::TURN_OFF, TrapState::OFF,
       false, false},
      {"on, turned off: latch cleared", TrapState::ON, true, Happening::TURN_OFF, TrapState::OFF,
       false, false},
      {"held, turned off: latch cleared", TrapState::HELD, true, Happening::TURN_OFF,
       TrapState::OFF, false, false},
  };
  for (const Case& c : cases) {
    TrapTable t = table_in(c.from, c.latched);
    // These check table_in itself: a wrong start would make the row's result meaningless, so they
    // stop the test.
    ASSERT_EQ(t.state(TrapId::F1), c.from) << c.name;
    ASSERT_EQ(t.latched(TrapId::F1), c.latched) << c.name;
    switch (c.what) {
      case Happening::PRESS:
        t.happen(TrapId::F1);
        break;
      case Happening::TURN_ON:
        t.turn_on(TrapId::F1);
        break;
      case Happening::TURN_OFF:
        t.turn_off(TrapId::F1);
        break;
    }
    EXPECT_EQ(t.state(TrapId::F1), c.to) << c.name;
    EXPECT_EQ(t.latched(TrapId::F1), c.want_latched) << c.name;
    EXPECT_EQ(t.due(TrapId::F1), c.want_due) << c.name;
  }
}

TEST(TrapTable, DispatchClearsTheLatchHoldsTheTrapAndReturnsItsTarget) {
  TrapTable t;
  t.turn_on(TrapId::F5);
  t.bind(TrapId::F5, 7);
  t.happen(TrapId::F5);
  t.happen(TrapId::F5);  // presses before a dispatch count once
  EXPECT_EQ(t.take_due(), 7);
  EXPECT_EQ(t.state(TrapId::F5), TrapState::HELD);
  EXPECT_FALSE(t.latched(TrapId::F5));
  // Two presses left one latch, and the first take_due used it up.
  EXPECT_EQ(t.take_due(), std::nullopt);
}

TEST(TrapTable, EventsFallDueInTheOrderLatched) {
  TrapTable t;
  for (auto [id, target] : {std::pair{TrapId::F1, 1}, {TrapId::F5, 5}, {TrapId::F10, 10}}) {
    t.turn_on(id);
    t.bind(id, target);
  }
  // Latched in an order that differs from both the numeric order and the order of turning on, so
  // neither can pass for the order of arrival.
  t.happen(TrapId::F10);
  t.happen(TrapId::F1);
  t.happen(TrapId::F5);
  std::vector<int> order;
  while (auto target = t.take_due()) order.push_back(*target);
  EXPECT_EQ(order, (std::vector<int>{10, 1, 5}));
}

// A press is kept although there is nowhere to transfer to; binding a target alone makes it due,
// with no new press.
TEST(TrapTable, LatchWithoutTargetFallsDueWhenBound) {
  TrapTable t;
  t.turn_on(TrapId::F10);
  t.happen(TrapId::F10);
  EXPECT_TRUE(t.latched(TrapId::F10));
  EXPECT_FALSE(t.any_due());
  t.bind(TrapId::F10, 3);
  EXPECT_TRUE(t.due(TrapId::F10));
  EXPECT_EQ(t.take_due(), 3);
}

TEST(TrapTable, TimerLatchesAtTheEndOfEveryIntervalCountedFromItsTarget) {
  TrapTable t;
  t.timer_on(1000);
  // The interval is counted from 1500, when the target is set, not from 1000, when the timer came
  // on: 1500 + 1 x 1000 = 2500.
  t.set_timer_target(1, 42, 1500);
  EXPECT_EQ(t.timer_deadline(), 2500);
  // The deadline itself counts as expired: 2499 is too early and 2500 is enough.
  t.advance_timer(2499);
  EXPECT_FALSE(t.any_due());
  t.advance_timer(2500);
  EXPECT_EQ(t.take_due(), 42);
  // Held now: later expiries latch but are not due; several count once.
  t.advance_timer(5700);
  EXPECT_TRUE(t.latched(TrapId::TIMER));
  EXPECT_FALSE(t.any_due());
  // Deadlines keep their 1000 ms steps from 2500: 3500, 4500 and 5500 have passed by 5700, so the
  // next is 6500, not 6700.
  EXPECT_EQ(t.timer_deadline(), 6500);
  t.timer_off();
  EXPECT_EQ(t.timer_deadline(), -1);
  EXPECT_FALSE(t.latched(TrapId::TIMER));
}

TEST(TrapTable, ModifiedFunctionKeysBelongToTheirTrap) {
  struct Case {
    uint8_t scan;
    std::optional<TrapId> trap;
  } cases[] = {
      {59, TrapId::F1},   {84, TrapId::F1},    {94, TrapId::F1},   {104, TrapId::F1},
      {63, TrapId::F5},   {88, TrapId::F5},    {98, TrapId::F5},   {108, TrapId::F5},
      {68, TrapId::F10},  {93, TrapId::F10},   {103, TrapId::F10}, {113, TrapId::F10},
      {60, std::nullopt}, {133, std::nullopt}, {75, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trap_for_key(KeyPress::extended(c.scan)), c.trap) << int(c.scan);
  }
  // The same number as a character is an ordinary key; only the extended code 59 is F1.
  EXPECT_EQ(trap_for_key(KeyPress::character(59)), std::nullopt);
}

using ConsoleTraps = ConsoleTest;

// Every console operation begins with an event point: a trap key that came
// before the operation transfers at once, and the operation does nothing at
// all: no cell, cursor or colour changes, no bell, no trap or timer change,
// no key read, no end.
TEST(ConsoleOperations, ATrapDueBeforeAnOperationTransfersAndTheOperationDoesNothing) {
  struct Case {
    const char* name;
    std::function<void(Console&)> op;
  } cases[] = {
      {"set_color", [](Console& c) { c.set_color(12, 4); }},
      {"clear_screen", [](Console& c) { c.clear_screen(); }},
      {"move_cursor", [](Console& c) { c.move_cursor(20, 70); }},
      {"move_cursor, column only", [](Console& c) { c.move_cursor(std::nullopt, 70); }},
      {"cursor_row", [](Console& c) { c.cursor_row(); }},
      {"cursor_col", [](Console& c) { c.cursor_col(); }},
      {"put_text", [](Console& c) { c.put_text("written"); }},
      {"put_text of control codes", [](Console& c) { c.put_text("\x07\x0c\x0b"); }},
      {"put_line", [](Console& c) { c.put_line("written"); }},
      {"poll_key", [](Console& c) { c.poll_key(); }},
      {"beep", [](Console& c) { c.beep(); }},
      {"key_trap_on", [](Console& c) { c.key_trap_on(10); }},
      {"key_trap_off", [](Console& c) { c.key_trap_off(1); }},
      {"set_key_trap_target", [](Console& c) { c.set_key_trap_target(10, 3); }},
      {"timer_on", [](Console& c) { c.timer_on(); }},
      {"timer_off", [](Console& c) { c.timer_off(); }},
      {"set_timer_target", [](Console& c) { c.set_timer_target(1, 4); }},
      {"end_program", [](Console& c) { c.end_program(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new platform and console for each case, so a transfer or a held trap cannot carry over to
    // the next.
    ScriptedPlatform p;
    Console con{p};
    // Colours, cursor, text and traps are set to values the operations under test would change, so
    // one that ran would show. F1 is on for key_trap_off, and F10 is off for key_trap_on.
    con.set_color(14, 2);
    con.move_cursor(3, 5);
    con.put_text("before");
    con.key_trap_on(1);
    con.set_key_trap_target(1, 11);
    con.key_trap_on(5);
    con.set_key_trap_target(5, 55);
    // timer_off would change nothing with the timer already off; the other cases start with it off
    // so that timer_on would show.
    if (std::string_view(c.name) == "timer_off") con.timer_on();
    const Screen before = con.screen();
    const TrapTable traps = con.traps();
    // No event point runs between this and the operation, so the operation's own is the first to
    // meet F5.
    p.type(KeyPress::extended(scan::kF5));
    p.type_text("q");

    EXPECT_TRUE(transfers_to(55, [&] { c.op(con); }));
    EXPECT_EQ(con.screen().cells, before.cells);
    EXPECT_EQ(con.screen().row, before.row);
    EXPECT_EQ(con.screen().col, before.col);
    EXPECT_EQ(con.screen().fg, before.fg);
    EXPECT_EQ(con.screen().bg, before.bg);
    EXPECT_EQ(p.bells(), 0);
    // F5 is left out because its state does change: the dispatch holds it.
    for (TrapId id : {TrapId::F1, TrapId::F10, TrapId::TIMER}) {
      EXPECT_EQ(con.traps().state(id), traps.state(id)) << static_cast<int>(id);
    }
    EXPECT_EQ(con.traps().timer_deadline(), traps.timer_deadline());
    EXPECT_FALSE(con.ended());
    EXPECT_FALSE(p.finished());
    EXPECT_EQ(con.poll_key(), KeyPress::character('q')) << "the key after F5 is still there";
  }
}

TEST_F(ConsoleTraps, TrappedKeyNeverReachesPollKeyAndFiresAtTheNextEventPoint) {
  con.key_trap_on(5);
  con.set_key_trap_target(5, 55);
  // Arrived before the poll: its event point takes the key and fires.
  platform.type(KeyPress::extended(88));  // Shift+F5
  platform.type_text("x");
  EXPECT_TRUE(transfers_to(55, [&] { con.poll_key(); }));
  EXPECT_EQ(con.poll_key(), KeyPress::character('x'));
  // Arriving while the poll waits: the poll gives nothing, and the next event
  // point fires.
  con.key_trap_on(5);
  platform.type(KeyPress::extended(scan::kF5), 100);
  platform.type_text("y", 100);
  // A trap that falls due during the wait ends it with no key; the transfer is left to the next
  // event point.
  EXPECT_EQ(con.poll_key(), std::nullopt);
  EXPECT_TRUE(transfers_to(55, [&] { con.event_point(); }));
  EXPECT_EQ(con.poll_key(), KeyPress::character('y'));
}

// Keys taken in by one read, as a loaded machine or a terminal's burst gives
// them: those typed before a trapped key are read first, and its trap takes
// control at the poll after them, as if each key had been read as it came;
// those typed after it wait. In the scripts F is F5; in what the polls give,
// > is the transfer.
TEST(ConsoleTrapsInOneRead, KeysBeforeATrappedKeyAreReadFirst) {
  struct Case {
    std::string_view typed;
    std::string_view polls;
  } cases[] = {
      {"xF", "x>"},
      {"abFc", "ab>c"},
      {"Fx", ">x"},
      {"xFyF", "x>y"},  // the second press comes while the trap is held
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ScriptedPlatform p;
    Console con{p};
    con.key_trap_on(5);
    con.set_key_trap_target(5, 55);
    for (char k : c.typed) {
      p.type(k == 'F' ? KeyPress::extended(scan::kF5) : KeyPress::character(k));
    }
    for (char want : c.polls) {
      if (want == '>') {
        EXPECT_TRUE(transfers_to(55, [&] { con.poll_key(); }));
      } else {
        EXPECT_EQ(con.poll_key(), KeyPress::character(want));
      }
    }
    EXPECT_THROW(con.poll_key(), ScriptExhausted) << "no key or transfer left";
  }
}

TEST_F(ConsoleTraps, KeysThatArrivedBeforeATrapIsTurnedOnAreOrdinaryKeys) {
  // Typed before the program started, or before the trap was armed: the key
  // was ordinary when it came, and stays so.
  platform.type(KeyPress::extended(scan::kF1));
  // This call's own event point comes before the trap is turned on, so F1 is taken in while still
  // an ordinary key.
  con.key_trap_on(1);
  con.set_key_trap_target(1, 11);
  EXPECT_EQ(con.poll_key(), KeyPress::extended(scan::kF1));
  EXPECT_FALSE(con.traps().latched(TrapId::F1));
}

TEST_F(ConsoleTraps, PressWhileHeldFiresRightAfterTheTrapIsTurnedOnAgain) {
  con.key_trap_on(1);
  con.set_key_trap_target(1, 11);
  platform.type(KeyPress::extended(scan::kF1));
  EXPECT_TRUE(transfers_to(11, [&] { con.poll_key(); }));
  EXPECT_EQ(con.traps().state(TrapId::F1), TrapState::HELD);
  platform.type(KeyPress::extended(scan::kF1));
  platform.type_text("k");
  EXPECT_EQ(con.poll_key(), KeyPress::character('k'));  // F1 was taken, not read
  // This call's event point runs while F1 is still held, so the latch is not yet due; the call
  // then turns the trap on and set_color's event point fires.
  con.key_trap_on(1);
  EXPECT_TRUE(transfers_to(11, [&] { con.set_color(11, 1); }));
}

TEST_F(ConsoleTraps, TurningATrapOffForgetsItsLatchAndLetsItsKeyThrough) {
  con.key_trap_on(10);
  platform.type(KeyPress::extended(scan::kF10));
  platform.type_text("a");
  // F10 has no target yet, so its latch is not due and the poll goes on to the next key.
  EXPECT_EQ(con.poll_key(), KeyPress::character('a'));
  EXPECT_TRUE(con.traps().latched(TrapId::F10));
  con.key_trap_off(10);
  con.set_key_trap_target(10, 1);  // nothing is left to fall due
  platform.type(KeyPress::extended(scan::kF10));
  EXPECT_EQ(con.poll_key(), KeyPress::extended(scan::kF10));
}

TEST_F(ConsoleTraps, WaitingWithTheTimerOnEndsAtItsExpiry) {
  platform.set_now(10'000);
  con.timer_on();
  con.set_timer_target(1, 8);
  // One second from 10000 is 11000, where the wait ends without a key; the transfer comes only at
  // the next event point.
  EXPECT_EQ(con.poll_key(), std::nullopt);
  EXPECT_EQ(platform.now_ms(), 11'000);
  EXPECT_TRUE(transfers_to(8, [&] { con.poll_key(); }));
}

TEST_F(ConsoleTraps, KeysTypedBeforeTheTimerExpiresAreReadFirst) {
  platform.set_now(0);
  con.timer_on();
  con.set_timer_target(1, 8);
  platform.type_text("a", 300);
  platform.type(KeyPress::character(11), 700);
  // Both keys come before the deadline at 1000, so neither poll is cut short.
  EXPECT_EQ(con.poll_key(), KeyPress::character('a'));
  EXPECT_EQ(con.poll_key(), KeyPress::character(11));
  // The clock stops at the second key's arrival; the poll does not wait on to 1000.
  EXPECT_EQ(platform.now_ms(), 700);
}

}  // namespace
}  // namespace vx::test
