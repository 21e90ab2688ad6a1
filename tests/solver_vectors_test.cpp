// The solver's extended arithmetic, the same on every CPU: the solves that
// x86-64's hardware wrote into tests/data/solves.txt, step by step through
// Extended and whole through compute_unknown; on x86-64 also thousands of
// seeded random solves against the hardware's long double, and a check that
// the file still matches the hardware.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <set>
#include <string>

#include "calc/solver.h"
#include "console/numbers/extended.h"
#include "tests/extended/random_cases.h"
#include "tests/extended/solve_steps.h"
#include "tests/extended/vector_files.h"
#include "tests/extended/x87_reference.h"

namespace vx::test {
namespace {

// Compares Extended and compute_unknown bit for bit with what x87 hardware gives. Recorded solves
// are read from a file, and each of a solve's five steps starts from the recorded step before it,
// so one wrong operation is reported where it happens and does not spoil the steps after it. Where
// VX_X87_REFERENCE is set, the hardware also runs live, to confirm the file and to judge seeded
// random solves.
bool same(Extended a, Extended b) {
  return a.sign_exponent() == b.sign_exponent() && a.significand() == b.significand();
}

// Comparing bits is stricter than ==: 0.0 and -0.0 count as different, and a NaN matches only a
// NaN with the same bits.
bool same(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

class SolverVectors : public ::testing::Test {
 protected:
  void SetUp() override {
#if VX_X87_REFERENCE
    // A lower precision setting would round the long double steps differently and blame Extended
    // for it. A fatal failure here keeps the test body from running.
    ASSERT_TRUE(use_x87_defaults()) << "the x87 unit is not at 64-bit precision, nearest";
#endif
  }
};

TEST_F(SolverVectors, EveryStepAndEveryResultMatchTheHardwareVectors) {
  const std::vector<std::string> lines = data_lines(VX_TEST_DATA "/solves.txt");
  // A missing or cut-off file would otherwise pass, with few or no solves compared.
  ASSERT_GT(lines.size(), 1000u) << "tests/data/solves.txt is missing or short";
  std::set<Quantity> seen;
  int differ = 0;
  for (const std::string& line : lines) {
    const std::optional<SolveVector> v = parse_solve(line);
    ASSERT_TRUE(v) << "unreadable line: " << line;
    seen.insert(v->q);
    // Each operation on its own, from the step before as the file has it.
    const Operands<Extended> in = operands_of<Extended>(v->entries, Extended::from_double);
    bool ok = true;
    for (std::size_t i = 0; i < 5; ++i) {
      // The first step has no step before it, so it is handed a default value.
      const Extended previous = i == 0 ? Extended{} : v->steps[i - 1];
      const Extended got = run_step(steps_for(v->q)[i], in, previous);
      if (!same(got, v->steps[i])) {
        ok = false;
        // differ counts solves, not steps, so details stop after ten bad solves while the count
        // goes on.
        if (differ < 10) ADD_FAILURE() << line << "\n  step " << i + 1 << ": " << extended_hex(got);
      }
    }
    // The whole solve, in the solver's own order of operations.
    const double result = compute_unknown(v->q, v->entries);
    if (!same(result, v->result)) {
      ok = false;
      if (differ < 10) ADD_FAILURE() << line << "\n  compute_unknown: " << double_hex(result);
    }
    if (!ok) ++differ;
#if VX_X87_REFERENCE
    const Operands<long double> hw_in =
        operands_of<long double>(v->entries, [](double d) { return static_cast<long double>(d); });
    const std::array<long double, 5> hw = run_steps(v->q, hw_in);
    // The fifth step is the whole result; the cast adds the final rounding to double that
    // compute_unknown also makes.
    bool hw_ok = same(static_cast<double>(hw[4]), v->result);
    for (std::size_t i = 0; i < 5; ++i) hw_ok = hw_ok && same(from_hardware(hw[i]), v->steps[i]);
    EXPECT_TRUE(hw_ok) << "the hardware no longer gives " << line;
#endif
  }
  EXPECT_EQ(differ, 0) << "of " << lines.size() << " solves";
  // A file without one of the quantities would leave that formula unchecked.
  EXPECT_EQ(seen.size(), 5u) << "every quantity is solved for";
}

#if VX_X87_REFERENCE
std::string describe(Quantity q, const CalcState& s) {
  std::string out = quantity_name(q);
  for (Quantity k : kQuantities) out += " " + double_hex(s.entered(k));
  return out;
}

TEST_F(SolverVectors, RandomSolvesMatchTheHardware) {
  constexpr int kPerMix = 10000;
  // The fixed seed repeats the same cases on each run, so a failure can be reproduced.
  CaseRandom rng(0x501e5eed);
  int count = 0, differ = 0;
  for (EntryMix mix : {EntryMix::EVERYDAY, EntryMix::MIXED, EntryMix::EXTREME}) {
    for (int i = 0; i < kPerMix; ++i) {
      // Cycling through the quantities gives each one 10000 / 5 = 2000 solves per mix.
      const Quantity q = kQuantities[static_cast<std::size_t>(i % 5)];
      const CalcState s = random_entries(rng, q, mix);
      const Operands<long double> hw_in =
          operands_of<long double>(s, [](double d) { return static_cast<long double>(d); });
      const std::array<long double, 5> hw = run_steps(q, hw_in);
      const std::array<Extended, 5> sw =
          run_steps(q, operands_of<Extended>(s, Extended::from_double));
      const double want = static_cast<double>(hw[4]);
      const double got = compute_unknown(q, s);
      bool ok = same(got, want);
      for (std::size_t k = 0; k < 5; ++k) ok = ok && same(sw[k], from_hardware(hw[k]));
      ++count;
      // The && leaves differ alone for a good solve, and only the first ten bad ones are
      // described.
      if (!ok && ++differ <= 10) {
        ADD_FAILURE() << describe(q, s) << ": got " << double_hex(got) << " want "
                      << double_hex(want);
      }
    }
  }
  EXPECT_EQ(differ, 0) << "of " << count << " random solves";
}
#endif

}  // namespace
}  // namespace vx::test
