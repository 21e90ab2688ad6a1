// Writes tests/data/operations.txt and tests/data/solves.txt from x86-64's
// hardware long double, for the tests on CPUs whose long double is another
// format. Built on x86-64 only; `make vectors` runs it. Fixed seeds, so a run
// on unchanged code writes the same files.
//   write_vectors DIRECTORY
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "tests/extended/random_cases.h"
#include "tests/extended/solve_steps.h"
#include "tests/extended/vector_files.h"
#include "tests/extended/x87_reference.h"

#if !VX_X87_REFERENCE
#error "the vectors come from the x87 unit of x86-64"
#endif

namespace {

using namespace vx;
using namespace vx::test;

// These counts fix the length of each file: 1500 + 1000 operations and 800 + 600 + 600 solves.
// OperationsMatchTheVectorsFromX8664Hardware demands more than 1000 operation lines, so the first
// two may not shrink below that together.
constexpr int kOperations = 1500;
constexpr int kOperationsForDoubles = 1000;
constexpr int kEverydaySolves = 800;
constexpr int kMixedSolves = 600;
constexpr int kExtremeSolves = 600;

// Gives back the stream's state after the last line, so a file that could not be opened comes back
// as false and main turns it into exit code 1.
bool write_operations(const std::string& path) {
  std::ofstream out(path);
  out << "# OP X Y RESULT RESULT_AS_DOUBLE: extended values as 20 hex digits (sign and\n"
         "# exponent, then the significand), doubles as 16. Written by x86-64's x87 unit\n"
         "# at 64-bit precision, round to nearest even (make vectors).\n";
  // One generator feeds the whole file. Changing the seed, the number of draws or their order
  // (operator, x, y) changes the lines that come after.
  CaseRandom rng(0x0e4a7105);
  for (int i = 0; i < kOperations + kOperationsForDoubles; ++i) {
    OperationVector v;
    v.op = random_op(rng);
    if (i < kOperations) {
      v.x = random_operand(rng);
      v.y = random_operand(rng);
    } else {
      const OperandPair pair = random_pair_for_doubles(rng);
      v.x = pair.x;
      v.y = pair.y;
    }
    // Both recorded results come from this one r: its 64-bit significand as it is, and r rounded a
    // second time to a double. That second rounding is what Extended::to_double has to reproduce.
    const long double r = hardware_op(v.op, to_hardware(v.x), to_hardware(v.y));
    v.result = from_hardware(r);
    v.result_as_double = static_cast<double>(r);
    out << format_line(v) << "\n";
  }
  return static_cast<bool>(out);
}

bool write_solves(const std::string& path) {
  std::ofstream out(path);
  out << "# QUANTITY A R M T O STEP1 .. STEP5 RESULT: the unknown, the five entries as\n"
         "# doubles (the unknown's is zero), the value after each of the relation's five\n"
         "# operations in extended precision, and the result rounded to double. Written\n"
         "# by x86-64's x87 unit at 64-bit precision, round to nearest even (make vectors).\n";
  CaseRandom rng(0x501e7105);
  // The three mixes share the generator above, so resizing or reordering a part also changes the
  // entries drawn for the parts after it.
  const struct {
    EntryMix mix;
    int count;
  } parts[] = {{EntryMix::EVERYDAY, kEverydaySolves},
               {EntryMix::MIXED, kMixedSolves},
               {EntryMix::EXTREME, kExtremeSolves}};
  for (const auto& part : parts) {
    for (int i = 0; i < part.count; ++i) {
      SolveVector v;
      // Cycles through the five unknowns. The three counts are multiples of 5, so within a part
      // each unknown gets equally many lines, for example 800 / 5 = 160 everyday ones.
      v.q = kQuantities[static_cast<std::size_t>(i % 5)];
      v.entries = random_entries(rng, v.q, part.mix);
      // Widening a double to long double is exact, so the entries reach the first operation
      // without any rounding.
      const std::array<long double, 5> hw =
          run_steps(v.q, operands_of<long double>(
                             v.entries, [](double d) { return static_cast<long double>(d); }));
      for (std::size_t k = 0; k < 5; ++k) v.steps[k] = from_hardware(hw[k]);
      // The last step is the answer, and it becomes a double only here; the steps themselves stay
      // in extended precision.
      v.result = static_cast<double>(hw[4]);
      out << format_line(v) << "\n";
    }
  }
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: write_vectors DIRECTORY\n";
    return 2;
  }
  // Must come before any vector is computed: the control word decides how the x87 unit rounds, and
  // another precision would write wrong bits without any other sign.
  if (!use_x87_defaults()) {
    std::cerr << "write_vectors: the x87 unit is not at 64-bit precision, nearest\n";
    return 1;
  }
  const std::string dir = argv[1];
  // Solves are not attempted once operations have failed. The directory has to exist already,
  // since opening an ofstream does not create one.
  if (!write_operations(dir + "/operations.txt") || !write_solves(dir + "/solves.txt")) {
    std::cerr << "write_vectors: cannot write into " << dir << "\n";
    return 1;
  }
  std::cout << "write_vectors: " << kOperations + kOperationsForDoubles << " operations and "
            << kEverydaySolves + kMixedSolves + kExtremeSolves << " solves written to " << dir
            << "\n";
  return 0;
}
