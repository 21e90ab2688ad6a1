// The random operands and entries, drawn from classes that reach the edges.
#include "tests/extended/random_cases.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <string>

#include "console/numbers/number_parse.h"

namespace vx::test {
namespace {

constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

std::uint16_t random_exponent_field(CaseRandom& rng) {
  const auto near = [&](std::int64_t centre) {
    return static_cast<std::uint16_t>(
        std::min<std::int64_t>(0x7FFE, std::max<std::int64_t>(0, centre + rng.between(-69, 69))));
  };
  switch (rng.below(9)) {
    case 0:
      return rng.one_in(2) ? 0 : near(0);  // denormals and the smallest normals
    case 1:
      return near(0x7FFE);  // the largest values
    case 2:
      return near(0x3FFF);  // around one
    case 3:
      return near(0x3BCD);  // the smallest subnormal double
    case 4:
      return near(0x3C01);  // the smallest normal double
    case 5:
      return near(0x43FE);  // the largest doubles
    case 6:
      return near(0x3FFF + 8192);  // products and quotients of these reach the ends
    case 7:
      return near(0x3FFF - 8192);
    default:
      return static_cast<std::uint16_t>(rng.between(1, 0x7FFE));
  }
}

std::uint64_t random_significand(CaseRandom& rng) {
  switch (rng.below(5)) {
    case 0: {  // k significant bits: exact products and exact halves at the 64th bit
      const auto zeros = static_cast<int>(rng.below(64));
      return (rng.next() >> zeros << zeros) | std::uint64_t{1} << zeros;
    }
    case 4: {  // 24 to 30 bits: two of them make about 54, a double's exact halves
      const auto zeros = static_cast<int>(64 - rng.between(24, 30));
      return (rng.next() >> zeros << zeros) | std::uint64_t{1} << zeros;
    }
    case 1:  // next to a power of two
      return rng.one_in(2) ? kIntegerBit + rng.below(4) : ~std::uint64_t{0} - rng.below(4);
    case 2: {  // a few bits set
      std::uint64_t s = 0;
      for (auto n = rng.between(1, 3); n > 0; --n) s |= std::uint64_t{1} << rng.below(64);
      return s;
    }
    default:
      return rng.next();
  }
}

double random_double_bits(CaseRandom& rng) {
  std::uint64_t field = rng.below(0x7FF);  // no infinities or NaNs
  if (rng.one_in(8)) field = 0;            // subnormals
  const std::uint64_t fraction = rng.next() >> 12 >> (field == 0 ? rng.below(52) : 0);
  const double v = std::bit_cast<double>(field << 52 | fraction);
  return v == 0 ? 4.9406564584124654e-324 : v;
}

// A text as typed, read the way the program reads it; nothing when the
// program would refuse it or read it as zero.
bool parse_entry(const std::string& text, double& out) {
  try {
    out = parse_number(text);
  } catch (const Overflow&) {
    return false;
  }
  return out != 0;
}

double everyday_entry(CaseRandom& rng, Quantity q) {
  char text[32];
  switch (q) {
    case Quantity::AXLE:
      std::snprintf(text, sizeof text, "%d.%02d", static_cast<int>(rng.between(2, 6)),
                    static_cast<int>(rng.below(100)));
      break;
    case Quantity::RPM:
      std::snprintf(text, sizeof text, "%d", static_cast<int>(rng.between(500, 9000)));
      break;
    case Quantity::MPH:
      std::snprintf(text, sizeof text, rng.one_in(2) ? "%d" : "%d.%d",
                    static_cast<int>(rng.between(5, 200)), static_cast<int>(rng.below(10)));
      break;
    case Quantity::TIRE:
      std::snprintf(text, sizeof text, "%d.%d", static_cast<int>(rng.between(20, 45)),
                    static_cast<int>(rng.below(10)));
      break;
    case Quantity::OVERDRIVE:
      if (rng.one_in(2)) return 1.0;  // left at its default
      std::snprintf(text, sizeof text, "%d.%02d", static_cast<int>(rng.between(0, 3)),
                    static_cast<int>(rng.between(1, 99)));
      break;
  }
  double v = 0;
  return parse_entry(text, v) ? v : 1.0;
}

double extreme_entry(CaseRandom& rng) {
  double v = 0;
  switch (rng.below(5)) {
    case 0: {  // exponent form, as far as a double reaches
      char text[40];
      do {
        std::snprintf(text, sizeof text, "%d.%dD%d", static_cast<int>(rng.between(1, 9)),
                      static_cast<int>(rng.below(1000)), static_cast<int>(rng.between(-330, 308)));
      } while (!parse_entry(text, v));
      break;
    }
    case 1:
      v = random_double_bits(rng);
      break;
    case 2: {  // subnormal
      const std::uint64_t fraction = rng.next() >> 12 >> rng.below(52);
      v = std::bit_cast<double>(fraction == 0 ? 1 : fraction);
      break;
    }
    case 3:  // the largest doubles
      v = std::bit_cast<double>(std::uint64_t{0x7FE} << 52 |
                                (rng.one_in(2) ? (std::uint64_t{1} << 52) - 1 : rng.next() >> 12));
      break;
    default: {
      constexpr double kEnds[] = {4.9406564584124654e-324, 2.2250738585072014e-308,
                                  1.7976931348623157e308, 1e300, 1e-300};
      v = kEnds[rng.below(5)];
      break;
    }
  }
  return rng.one_in(4) ? -v : v;
}

}  // namespace

std::uint64_t CaseRandom::next() {
  std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

Extended random_operand(CaseRandom& rng) {
  const std::uint16_t sign = rng.one_in(2) ? 0x8000 : 0;
  switch (rng.below(64)) {
    case 0:
      return Extended::from_bits(sign, 0);
    case 1:
      return Extended::from_bits(sign | 0x7FFF, kIntegerBit);
    case 2:
      return Extended::from_bits(0xFFFF, kIntegerBit | kIntegerBit >> 1);
    case 3:
    case 4:
    case 5:
      return Extended::from_double(rng.one_in(2) ? -random_double_bits(rng)
                                                 : random_double_bits(rng));
    default:
      break;
  }
  const std::uint16_t field = random_exponent_field(rng);
  std::uint64_t significand = random_significand(rng);
  // The integer bit is set exactly for normal numbers.
  significand = field == 0 ? significand & ~kIntegerBit : significand | kIntegerBit;
  return Extended::from_bits(sign | field, significand);
}

OperandPair random_pair_for_doubles(CaseRandom& rng) {
  const auto make = [&](std::uint16_t centre, int spread) {
    const auto field = static_cast<std::uint16_t>(centre + rng.between(-spread, spread));
    const std::uint16_t sign = rng.one_in(4) ? 0x8000 : 0;
    const std::uint64_t significand =
        rng.one_in(4) ? rng.next() : random_significand(rng) | kIntegerBit;
    const std::uint64_t short_one = rng.next() >> (64 - rng.between(24, 30)) << 1 | 1;
    const std::uint64_t shaped = short_one << std::countl_zero(short_one);
    return Extended::from_bits(sign | field, rng.one_in(2) ? shaped : significand | kIntegerBit);
  };
  // x anywhere in the double range or at its ends, y near one.
  constexpr std::uint16_t kCentres[] = {0x3FFF, 0x3BCD, 0x3C01, 0x43FE, 0x3E00, 0x4200};
  const std::uint16_t centre = kCentres[rng.below(6)];
  return {make(centre, centre == 0x3E00 || centre == 0x4200 ? 500 : 60), make(0x3FFF, 2)};
}

char random_op(CaseRandom& rng) {
  return rng.one_in(2) ? '*' : '/';
}

CalcState random_entries(CaseRandom& rng, Quantity q, EntryMix mix) {
  CalcState s;
  for (Quantity k : kQuantities) {
    if (k == q) {
      s.entered(k) = 0.0;
      continue;
    }
    const bool extreme = mix == EntryMix::EXTREME || (mix == EntryMix::MIXED && rng.one_in(2));
    s.entered(k) = extreme ? extreme_entry(rng) : everyday_entry(rng, k);
  }
  return s;
}

}  // namespace vx::test
