// Seeded random cases for the extended arithmetic and the solver: operands
// from the whole extended range with the edges weighted (denormals, the
// largest values, the ends of the double range, significands that give exact
// halves), and calculator entries from everyday drivetrains to exponent forms,
// subnormals, huge values and negatives. The same seed gives the same cases
// on every machine.
#pragma once

#include <cstdint>

#include "calc/calc_state.h"
#include "console/numbers/extended.h"

namespace vx::test {

// splitmix64, so that nothing depends on a library's distributions.
class CaseRandom {
 public:
  explicit CaseRandom(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  // Uniform enough in [0, n).
  std::uint64_t below(std::uint64_t n) { return next() % n; }
  std::int64_t between(std::int64_t lo, std::int64_t hi) {
    return lo + static_cast<std::int64_t>(below(static_cast<std::uint64_t>(hi - lo + 1)));
  }
  bool one_in(std::uint64_t n) { return below(n) == 0; }

 private:
  std::uint64_t state_;
};

// Any extended value, zeros, infinities and NaNs now and then.
Extended random_operand(CaseRandom& rng);
// A pair whose product or quotient lands near the double range or its ends,
// with significands that often make a double's exact halves: for to_double.
struct OperandPair {
  Extended x, y;
};
OperandPair random_pair_for_doubles(CaseRandom& rng);
// '*' or '/'.
char random_op(CaseRandom& rng);

enum class EntryMix {
  EVERYDAY,  // ratios, speeds and sizes as people type them
  MIXED,     // each known value everyday or extreme
  EXTREME,   // exponent forms, subnormals, huge values, negatives
};

// Entries with q at zero and the other four non-zero.
CalcState random_entries(CaseRandom& rng, Quantity q, EntryMix mix);

}  // namespace vx::test
