// The solver: choosing the unknown, the extended-precision relation, and what
// solve_and_show leaves on the screen. Expected doubles were worked out apart
// from this code, with exact rational arithmetic rounded to a 64-bit
// significand after every operation and to a double at the end.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "calc/solver.h"
#include "console/numbers/extended.h"
#include "tests/console_fixture.h"

namespace vx::test {
namespace {

// Checks the solver at three levels: which quantity find_unknown picks, the exact double
// compute_unknown returns, and the screen, bell and stored result that solve_and_show leaves.
// Computed values are compared for equality with hexadecimal doubles, so a difference in the last
// bit fails. The entries are built by position as axle ratio, engine rpm, road speed, tire
// diameter and overdrive ratio, with 0 for the unknown. The screen tests queue a key before each
// solve, because solve_and_show waits for one and an empty script would throw.
CalcState state_of(double a, double r, double m, double t, double o) {
  CalcState s;
  s.axle_ratio = a;
  s.engine_rpm = r;
  s.road_speed = m;
  s.tire_diameter = t;
  s.overdrive_ratio = o;
  return s;
}

// An entry counts as unknown when it equals 0, and -0.0 does. No zero at all and two or more zeros
// both give nullopt, since one relation cannot settle two unknowns. The case with the first and
// last entries zero catches a search that stops at the first zero it meets from either end.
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
  // A hexadecimal literal names one double exactly, so the expected value does not depend on how a
  // decimal is rounded.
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
    // The same from the five values alone, whatever stands at the unknown's place.
    QuantityValues entered = c.s.entered_values();
    entered[c.q] = 12345.0;
    EXPECT_EQ(compute_unknown(c.q, entered), c.want) << c.name << ", from the five values";
  }
}

// Each operation rounds to 64 bits, so regrouping the same factors can move
// the stored double by its last bit, and nothing on the screen shows it.
// For each way of regrouping a formula, an everyday entry where the
// regrouped formula rounds differently; the want values come from the x87
// unit working in the fixed order. The regrouped formula is checked too, so
// that a case which no longer tells the two apart cannot pass unnoticed.
struct Ops {
  // The letters are those of the formulas in the case table: the five entries in the order of
  // state_of, then pi/12 as k and the factor 88 as ft.
  Extended a, r, m, t, o, k, ft;
};

Ops ops_of(const CalcState& s) {
  // Widening a double's 53-bit significand to 64 bits is exact, so a regrouped formula starts from
  // the same values as the solver and can differ only through the rounding of its operations.
  auto x = Extended::from_double;
  // The values are matched to the members by position. All seven have the same type, so a swapped
  // pair would compile and quietly compute another formula.
  return {x(s.axle_ratio),      x(s.engine_rpm), x(s.road_speed),      x(s.tire_diameter),
          x(s.overdrive_ratio), x(PI_OVER_12),   x(FT_PER_MIN_PER_MPH)};
}

TEST(ComputeUnknown, KeepsItsOrderOfOperations) {
  using E = Ops;
  const struct Case {
    // Names the grouping that the solver must not use. The order it must keep stands in the
    // comment above each group of cases.
    const char* regrouped;
    Quantity q;
    CalcState s;
    // The double from the fixed order, not from the regrouped formula of the same case.
    double want;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    Extended (*regroup)(const E&);
  } cases[] = {
      // AXLE: ((T / ((M x O) x 88)) x R) x K
      {"((T / (M x (O x 88))) x R) x K", Quantity::AXLE, state_of(0, 5300, 88.9, 25, 0.88),
       0x1.427a0aa541103p+2, [](const E& e) { return ((e.t / (e.m * (e.o * e.ft))) * e.r) * e.k; }},
      {"((T / ((M x 88) x O)) x R) x K", Quantity::AXLE, state_of(0, 1050, 102.6, 33.5, 0.66),
       0x1.8b9cbc636ba53p+0, [](const E& e) { return ((e.t / ((e.m * e.ft) * e.o)) * e.r) * e.k; }},
      {"((T x R) / ((M x O) x 88)) x K", Quantity::AXLE, state_of(0, 4600, 49.6, 32, 0.53),
       0x1.0a896ca200a6cp+4, [](const E& e) { return ((e.t * e.r) / ((e.m * e.o) * e.ft)) * e.k; }},
      {"(T / ((M x O) x 88)) x (R x K)", Quantity::AXLE, state_of(0, 3000, 71.8, 23.5, 0.89),
       0x1.a41e48612793p+1, [](const E& e) { return (e.t / ((e.m * e.o) * e.ft)) * (e.r * e.k); }},
      {"(((T / (M x O)) / 88) x R) x K", Quantity::AXLE, state_of(0, 2800, 62.5, 28, 0.64),
       0x1.752f19cba2e8cp+2, [](const E& e) { return (((e.t / (e.m * e.o)) / e.ft) * e.r) * e.k; }},
      // RPM: (((M / (T x K)) x O) x A) x 88
      {"((((M / T) / K) x O) x A) x 88", Quantity::RPM, state_of(2.51, 0, 19.4, 36.5, 0.79),
       0x1.6242afae5a2c3p+8, [](const E& e) { return ((((e.m / e.t) / e.k) * e.o) * e.a) * e.ft; }},
      {"(((M x O) / (T x K)) x A) x 88", Quantity::RPM, state_of(3.11, 0, 67.1, 29.5, 0.76),
       0x1.c3c7d2bd71121p+10,
       [](const E& e) { return (((e.m * e.o) / (e.t * e.k)) * e.a) * e.ft; }},
      {"((M / (T x K)) x (O x A)) x 88", Quantity::RPM, state_of(4.38, 0, 62, 35.5, 0.89),
       0x1.1e0e3e43a0b6bp+11,
       [](const E& e) { return ((e.m / (e.t * e.k)) * (e.o * e.a)) * e.ft; }},
      {"((M / (T x K)) x O) x (A x 88)", Quantity::RPM, state_of(3.12, 0, 22.2, 35.5, 0.77),
       0x1.f8fd806bd80bcp+8, [](const E& e) { return ((e.m / (e.t * e.k)) * e.o) * (e.a * e.ft); }},
      // MPH: ((T / ((O x A) x 88)) x R) x K
      {"((T / (O x (A x 88))) x R) x K", Quantity::MPH, state_of(2.69, 2950, 0, 34.5, 0.8),
       0x1.1965060975f14p+7, [](const E& e) { return ((e.t / (e.o * (e.a * e.ft))) * e.r) * e.k; }},
      {"((T / ((O x 88) x A)) x R) x K", Quantity::MPH, state_of(2.26, 5750, 0, 28.5, 0.61),
       0x1.61a3d740ce2c4p+8, [](const E& e) { return ((e.t / ((e.o * e.ft) * e.a)) * e.r) * e.k; }},
      {"((T x R) / ((O x A) x 88)) x K", Quantity::MPH, state_of(2.1, 4400, 0, 23.5, 0.89),
       0x1.492d0f919c02cp+7, [](const E& e) { return ((e.t * e.r) / ((e.o * e.a) * e.ft)) * e.k; }},
      {"(T / ((O x A) x 88)) x (R x K)", Quantity::MPH, state_of(3.6, 3800, 0, 22, 0.92),
       0x1.2c5fd7c21b353p+6, [](const E& e) { return (e.t / ((e.o * e.a) * e.ft)) * (e.r * e.k); }},
      {"(((T / (O x A)) / 88) x R) x K", Quantity::MPH, state_of(2.6, 5800, 0, 28.5, 0.97),
       0x1.85fb6dc6c9218p+7, [](const E& e) { return (((e.t / (e.o * e.a)) / e.ft) * e.r) * e.k; }},
      // TIRE: (((M / (R x K)) x O) x A) x 88
      {"((((M / R) / K) x O) x A) x 88", Quantity::TIRE, state_of(2.79, 5200, 117.1, 0, 0.75),
       0x1.fada5fb6ef3ap+3, [](const E& e) { return ((((e.m / e.r) / e.k) * e.o) * e.a) * e.ft; }},
      {"(((M x O) / (R x K)) x A) x 88", Quantity::TIRE, state_of(3.15, 950, 108.6, 0, 0.65),
       0x1.3ab4643ed65dcp+6, [](const E& e) { return (((e.m * e.o) / (e.r * e.k)) * e.a) * e.ft; }},
      {"((M / (R x K)) x (O x A)) x 88", Quantity::TIRE, state_of(4.22, 1950, 110, 0, 0.99),
       0x1.3cde4710f7b29p+6, [](const E& e) { return ((e.m / (e.r * e.k)) * (e.o * e.a)) * e.ft; }},
      {"((M / (R x K)) x O) x (A x 88)", Quantity::TIRE, state_of(3.65, 4850, 30.3, 0, 0.84),
       0x1.9c10b86d76b9bp+2, [](const E& e) { return ((e.m / (e.r * e.k)) * e.o) * (e.a * e.ft); }},
      // OVERDRIVE: ((T / ((M x A) x 88)) x R) x K
      {"((T / (M x (A x 88))) x R) x K", Quantity::OVERDRIVE, state_of(2.91, 5100, 24.2, 22, 0),
       0x1.2f5aedcfdcc0bp+2, [](const E& e) { return ((e.t / (e.m * (e.a * e.ft))) * e.r) * e.k; }},
      {"((T / ((M x 88) x A)) x R) x K", Quantity::OVERDRIVE, state_of(4.57, 4900, 28.3, 27.5, 0),
       0x1.8cc16ee105a9cp+1, [](const E& e) { return ((e.t / ((e.m * e.ft) * e.a)) * e.r) * e.k; }},
      {"((T x R) / ((M x A) x 88)) x K", Quantity::OVERDRIVE, state_of(2.69, 3550, 11.6, 24, 0),
       0x1.03ef96ef8ebaep+3, [](const E& e) { return ((e.t * e.r) / ((e.m * e.a) * e.ft)) * e.k; }},
      {"(T / ((M x A) x 88)) x (R x K)", Quantity::OVERDRIVE, state_of(2.18, 950, 77.9, 32, 0),
       0x1.10ab63d007151p-1, [](const E& e) { return (e.t / ((e.m * e.a) * e.ft)) * (e.r * e.k); }},
      {"(((T / (M x A)) / 88) x R) x K", Quantity::OVERDRIVE, state_of(3.97, 1200, 87.6, 22, 0),
       0x1.ce83f2eca5657p-3, [](const E& e) { return (((e.t / (e.m * e.a)) / e.ft) * e.r) * e.k; }},
  };
  // Both checks are needed. Extended precision carries 11 bits more than a double, so a change in
  // its last bit reaches the stored double only when the value lies close to a rounding boundary,
  // and many entries give the same double under either grouping. A new case needs entries for
  // which the two really differ.
  for (const Case& c : cases) {
    const double got = compute_unknown(c.q, c.s);
    EXPECT_EQ(got, c.want) << "computed as " << c.regrouped << "? got " << std::hexfloat << got
                           << " want " << c.want;
    // Compared after the step to double, as the solver's result is; a difference that stays in the
    // extra bits would prove nothing about compute_unknown.
    EXPECT_NE(c.regroup(ops_of(c.s)).to_double(), c.want)
        << c.regrouped << " gives the same double here: the case tells nothing apart";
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
  // The reference is not const because solve_and_show stores its result in the state it is given.
  for (Case& c : cases) {
    ScriptedPlatform p;
    Console k{p};
    k.set_color(11, 1);
    k.clear_screen();
    // Queued before the call, since nothing can press a key once solve_and_show has begun to wait.
    p.type_text("x");
    CalcState before = c.s;
    solve_and_show(k, c.s);
    // Column 1 stays blank and the text starts in column 2. The padding fills the row to 80, so
    // the comparison also catches stray characters after the result.
    std::string want = " " + c.row16 + std::string(80 - 1 - c.row16.size(), ' ');
    EXPECT_EQ(k.screen().row_bytes(16), want);
    // 1 + 27 + 27 + 25 = 80, which puts the prompt at column 29.
    EXPECT_EQ(k.screen().row_bytes(20),
              " " + std::string(27, ' ') + "HIT ANY KEY TO CONTINUE...." + std::string(25, ' '));
    // A cell in the dotted part shows that the line is drawn in the colours set before the call.
    EXPECT_EQ(k.screen().at(16, 40), (Cell{'.', 11, 1}));
    EXPECT_EQ(p.bells(), 0);
    EXPECT_FALSE(p.keys_left()) << "the wait did not read the key";
    // The stored result is the full double, not the rounded figure on the screen: about 66.78 is
    // kept where 66.8 is shown.
    EXPECT_EQ(c.s.result(c.q), compute_unknown(c.q, before));
    // The entries stay as they were, the unknown's 0 included, so find_unknown would pick the same
    // quantity again.
    for (Quantity q : kQuantities) EXPECT_EQ(c.s.entered(q), before.entered(q));
  }
}

TEST_F(SolveAndShow, SpeedSitsInColumns49To54) {
  con.set_color(11, 1);
  con.clear_screen();
  platform.type_text("x");
  CalcState s = state_of(3.23, 2500, 0, 29, 1);
  solve_and_show(con, s);
  // The number is right-aligned with one decimal in six columns. A minus sign takes one of the
  // leading blanks, so -66.8 keeps its decimal point in the same column.
  EXPECT_EQ(row_text(16, 49, 6), "  66.8");
}

TEST_F(SolveAndShow, NotExactlyOneZeroShowsTheFourValuesMessageWithTheBell) {
  // Covers both ways to have no single unknown: no zero at all, and two or more.
  for (CalcState s :
       {state_of(3.23, 2500, 60, 29, 1), state_of(0, 0, 0, 0, 1), state_of(3.23, 0, 0, 29, 1)}) {
    ScriptedPlatform p;
    Console k{p};
    k.set_color(11, 1);
    k.clear_screen();
    p.type(KeyPress::extended(scan::kLeft));  // an extended key ends the wait too
    CalcState before = s;
    solve_and_show(k, s);
    // Read from column 2, so after 23 blanks the message begins in column 25.
    EXPECT_EQ(k.screen().row_bytes(17, 2, 54),
              std::string(23, ' ') + "YOU MUST ENTER 4 OF THE VALUES ");
    // Column 29 is the M of MUST. The message is drawn in 12 and the prompt below it in 11 again,
    // so the colour must be put back between the two.
    EXPECT_EQ(k.screen().at(17, 29), (Cell{'M', 12, 1}));
    EXPECT_EQ(k.screen().row_bytes(19, 29, 27), "HIT ANY KEY TO CONTINUE....");
    EXPECT_EQ(k.screen().at(19, 29), (Cell{'H', 11, 1}));
    EXPECT_EQ(k.screen().row_bytes(16), std::string(80, ' '));
    // A fatal check, because the next line reads the first saved screen and there must be one.
    ASSERT_EQ(p.bells(), 1);
    // The screen saved at the bell already holds the prompt, so the bell rings after the prompt is
    // drawn.
    EXPECT_EQ(p.bell_screens()[0].row_bytes(19, 29, 3), "HIT") << "bell before the prompt";
    // Without a single unknown nothing is computed, and results from an earlier solve stay in
    // place.
    EXPECT_EQ(s.results, before.results);
    EXPECT_FALSE(p.keys_left());
  }
}

TEST_F(SolveAndShow, ResultBeyondTheDoubleRangeIsShownReadably) {
  con.set_color(11, 1);
  con.clear_screen();
  platform.type_text("x");
  // The axle ratio comes to about 3e607, far above the largest double of about 1.8e308. It is
  // stored as infinity, and the number field then shows %OVERFLOW in place of digits.
  CalcState s = state_of(0, 1e300, 1e-300, 1e10, 1);
  solve_and_show(con, s);
  EXPECT_TRUE(std::isinf(s.result(Quantity::AXLE)));
  EXPECT_NE(row_text(16).find("AXLE RATIO IS.............. %OVERFLOW TO 1"), std::string::npos)
      << row_text(16);
}

TEST_F(SolveAndShow, TrapDuringTheWaitAbandonsIt) {
  con.key_trap_on(1);
  con.set_key_trap_target(1, 77);
  // At 100 ms the key is not yet due while the result is worked out and drawn. It arrives only
  // when the wait moves the virtual clock forward, so the trap fires inside the wait.
  platform.type(KeyPress::extended(scan::kF1), 100);  // while it waits
  CalcState s = state_of(3.23, 2500, 0, 29, 1);
  EXPECT_TRUE(transfers_to(77, [&] { solve_and_show(con, s); }));
  EXPECT_EQ(s.result(Quantity::MPH), 0x1.0b1af1eeebe5cp+6);  // stored before the wait
}

}  // namespace
}  // namespace vx::test
