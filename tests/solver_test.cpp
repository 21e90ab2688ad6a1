// The solver: choosing the unknown, the extended-precision relation, and what
// solve_and_show leaves on the screen. Expected doubles were worked out apart
// from this code, with exact rational arithmetic rounded to a 64-bit
// significand after every operation and to a double at the end.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "calc/solver.h"
#include "tests/console_fixture.h"

namespace vx::test {
namespace {

CalcState state_of(double a, double r, double m, double t, double o) {
  CalcState s;
  s.axle_ratio = a;
  s.engine_rpm = r;
  s.road_speed = m;
  s.tire_diameter = t;
  s.overdrive_ratio = o;
  return s;
}

TEST(FindUnknown, ExactlyOneZeroIsTheUnknown) {
  struct Case {
    const char* name;
    CalcState s;
    std::optional<Quantity> want;
  } cases[] = {
      {"road speed", state_of(3.23, 2500, 0, 29, 1), Quantity::MPH},
      {"axle", state_of(0, 2500, 60, 29, 1), Quantity::AXLE},
      {"overdrive", state_of(3.23, 2500, 60, 29, 0), Quantity::OVERDRIVE},
      {"negative zero counts", state_of(3.23, -0.0, 60, 29, 1), Quantity::RPM},
      {"negative values are known", state_of(-3.23, 2500, 0, -29, -1), Quantity::MPH},
      {"five values", state_of(3.23, 2500, 60, 29, 1), std::nullopt},
      {"nothing entered", state_of(0, 0, 0, 0, 1), std::nullopt},
      {"two zeros", state_of(3.23, 0, 0, 29, 1), std::nullopt},
      {"first and last zero", state_of(0, 2500, 60, 29, 0), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(find_unknown(c.s), c.want) << c.name;
}

struct Solve {
  const char* name;
  Quantity q;
  CalcState s;
  double want;
};

TEST(ComputeUnknown, MatchesAnIndependentModelOfExtendedArithmetic) {
  const Solve cases[] = {
      // The five worked cases.
      {"speed", Quantity::MPH, state_of(3.23, 2500, 0, 29, 1), 0x1.0b1af1eeebe5cp+6},
      {"axle", Quantity::AXLE, state_of(0, 2500, 60, 29, 1), 0x1.cc22211c9b26dp+1},
      {"rpm", Quantity::RPM, state_of(3.23, 0, 60, 29, 1), 0x1.18c9c69d11f8cp+11},
      {"tire", Quantity::TIRE, state_of(3.23, 2500, 60, 0, 1), 0x1.a0ea0f8de0856p+4},
      {"overdrive", Quantity::OVERDRIVE, state_of(3.23, 2500, 60, 29, 0), 0x1.1ce98a9873174p+0},
      // Further solves; several differ from plain double arithmetic in the
      // last bit, so they tell extended precision apart from it.
      {"speed in overdrive", Quantity::MPH, state_of(4.10, 3000, 0, 31.5, 0.7),
       0x1.87d44a0e902d8p+6},
      {"rpm in overdrive", Quantity::RPM, state_of(3.73, 0, 70, 28, 0.8), 0x1.397204ff99660p+11},
      {"axle, tall tyre", Quantity::AXLE, state_of(0, 1800, 55, 33, 1), 0x1.9b43949745d17p+1},
      {"tire, tall axle", Quantity::TIRE, state_of(2.73, 2200, 65, 0, 1), 0x1.b1cbfb7cb7ff0p+4},
      {"overdrive below 1", Quantity::OVERDRIVE, state_of(3.55, 2000, 65, 30, 0),
       0x1.8c10a350cfc3fp-1},
      {"low range", Quantity::MPH, state_of(3.23, 6000, 0, 35, 2.72), 0x1.1c7155c231bb9p+6},
      {"negative axle", Quantity::MPH, state_of(-3.23, 2500, 0, 29, 1), -0x1.0b1af1eeebe5cp+6},
      {"negative speed", Quantity::RPM, state_of(3.23, 0, -60, 29, 1), -0x1.18c9c69d11f8cp+11},
      // Products beyond the double range stay finite in extended precision.
      {"huge and tiny", Quantity::MPH, state_of(1e-300, 1e300, 0, 1e300, 1e-300), INFINITY},
      {"underflows to zero", Quantity::TIRE, state_of(1e-300, 1e-300, 1e-300, 0, 1e-300), 0.0},
  };
  for (const Solve& c : cases) {
    double got = compute_unknown(c.q, c.s);
    EXPECT_EQ(got, c.want) << c.name << ": got " << std::hexfloat << got << " want " << c.want;
  }
}

using SolveAndShow = ConsoleTest;

TEST_F(SolveAndShow, WorkedCasesWriteTheirResultLineOnRow16) {
  struct Case {
    CalcState s;
    Quantity q;
    std::string row16;
  } cases[] = {
      {state_of(3.23, 2500, 0, 29, 1), Quantity::MPH,
       "                     SPEED IS.................   66.8 M.P.H."},
      {state_of(0, 2500, 60, 29, 1), Quantity::AXLE,
       "                    AXLE RATIO IS..............   3.59 TO 1"},
      {state_of(3.23, 0, 60, 29, 1), Quantity::RPM,
       "                      R.P.M. IS....................   2246"},
      {state_of(3.23, 2500, 60, 0, 1), Quantity::TIRE,
       "                    TIRE DIAMETER IS........     26.1 INCHES"},
      {state_of(3.23, 2500, 60, 29, 0), Quantity::OVERDRIVE,
       "                  OVERDRIVE RATIO IS.............   1.113 TO 1"},
      {state_of(-3.23, 2500, 0, 29, 1), Quantity::MPH,
       "                     SPEED IS.................  -66.8 M.P.H."},
  };
  for (Case& c : cases) {
    ScriptedPlatform p;
    Console k{p};
    k.set_color(11, 1);
    k.clear_screen();
    p.type_text("x");
    CalcState before = c.s;
    solve_and_show(k, c.s);
    std::string want = " " + c.row16 + std::string(80 - 1 - c.row16.size(), ' ');
    EXPECT_EQ(k.screen().row_bytes(16), want);
    EXPECT_EQ(k.screen().row_bytes(20),
              " " + std::string(27, ' ') + "HIT ANY KEY TO CONTINUE...." + std::string(25, ' '));
    EXPECT_EQ(k.screen().at(16, 40), (Cell{'.', 11, 1}));
    EXPECT_EQ(p.bells(), 0);
    EXPECT_FALSE(p.keys_left()) << "the wait did not read the key";
    EXPECT_EQ(c.s.result(c.q), compute_unknown(c.q, before));
    for (Quantity q : kQuantities) EXPECT_EQ(c.s.entered(q), before.entered(q));
  }
}

TEST_F(SolveAndShow, SpeedSitsInColumns49To54) {
  con.set_color(11, 1);
  con.clear_screen();
  platform.type_text("x");
  CalcState s = state_of(3.23, 2500, 0, 29, 1);
  solve_and_show(con, s);
  EXPECT_EQ(row_text(16, 49, 6), "  66.8");
}

TEST_F(SolveAndShow, NotExactlyOneZeroShowsTheFourValuesMessageWithTheBell) {
  for (CalcState s :
       {state_of(3.23, 2500, 60, 29, 1), state_of(0, 0, 0, 0, 1), state_of(3.23, 0, 0, 29, 1)}) {
    ScriptedPlatform p;
    Console k{p};
    k.set_color(11, 1);
    k.clear_screen();
    p.type(KeyPress::extended(scan::kLeft));  // an extended key ends the wait too
    CalcState before = s;
    solve_and_show(k, s);
    EXPECT_EQ(k.screen().row_bytes(17, 2, 54),
              std::string(23, ' ') + "YOU MUST ENTER 4 OF THE VALUES ");
    EXPECT_EQ(k.screen().at(17, 29), (Cell{'M', 12, 1}));
    EXPECT_EQ(k.screen().row_bytes(19, 29, 27), "HIT ANY KEY TO CONTINUE....");
    EXPECT_EQ(k.screen().at(19, 29), (Cell{'H', 11, 1}));
    EXPECT_EQ(k.screen().row_bytes(16), std::string(80, ' '));
    ASSERT_EQ(p.bells(), 1);
    EXPECT_EQ(p.bell_screens()[0].row_bytes(19, 29, 3), "HIT") << "bell before the prompt";
    EXPECT_EQ(s.results, before.results);
    EXPECT_FALSE(p.keys_left());
  }
}

TEST_F(SolveAndShow, ResultBeyondTheDoubleRangeIsShownReadably) {
  con.set_color(11, 1);
  con.clear_screen();
  platform.type_text("x");
  CalcState s = state_of(0, 1e300, 1e-300, 1e10, 1);
  solve_and_show(con, s);
  EXPECT_TRUE(std::isinf(s.result(Quantity::AXLE)));
  EXPECT_NE(row_text(16).find("AXLE RATIO IS.............. %OVERFLOW TO 1"), std::string::npos)
      << row_text(16);
}

TEST_F(SolveAndShow, TrapDuringTheWaitAbandonsIt) {
  con.key_trap_on(1);
  con.set_key_trap_target(1, 77);
  platform.type(KeyPress::extended(scan::kF1), 100);  // while it waits
  CalcState s = state_of(3.23, 2500, 0, 29, 1);
  EXPECT_TRUE(transfers_to(77, [&] { solve_and_show(con, s); }));
  EXPECT_EQ(s.result(Quantity::MPH), 0x1.0b1af1eeebe5cp+6);  // stored before the wait
}

}  // namespace
}  // namespace vx::test
