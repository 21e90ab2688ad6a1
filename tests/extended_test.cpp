// The 80-bit extended arithmetic in software: a table of hard cases whose
// expected bits were worked out by hand (and, on x86-64, are confirmed by the
// hardware too), the operations x86-64's hardware wrote into
// tests/data/operations.txt, and on x86-64 a seeded run of random operations
// against the hardware.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

#include "console/numbers/extended.h"
#include "tests/extended/random_cases.h"
#include "tests/extended/vector_files.h"
#include "tests/extended/x87_reference.h"

// Without this the tests' own double arithmetic (and any in the program)
// would round twice on 32-bit x86; the build asks for SSE2 there.
static_assert(FLT_EVAL_METHOD == 0, "double expressions must be evaluated as IEEE doubles");

namespace vx::test {
namespace {

// Builds a value from its raw fields. The top bit of sign_exponent is the sign and the other 15
// are the exponent biased by 0x3FFF; the significand carries its integer bit explicitly. SEVEN,
// for example, has exponent 0x4001 - 0x3FFF = 2 and significand 0xE000000000000000, which is 1.75,
// so 1.75 * 4 = 7.
constexpr Extended E(std::uint16_t sign_exponent, std::uint64_t significand) {
  return Extended::from_bits(sign_exponent, significand);
}

constexpr std::uint64_t kOne = 0x8000000000000000;  // the integer bit alone
const Extended ONE = E(0x3FFF, kOne);
const Extended HALF = E(0x3FFE, kOne);
const Extended THREE_QUARTERS = E(0x3FFE, 0xC000000000000000);
const Extended ONE_AND_A_HALF = E(0x3FFF, 0xC000000000000000);
const Extended TWO = E(0x4000, kOne);
const Extended THREE = E(0x4000, 0xC000000000000000);
const Extended SEVEN = E(0x4001, 0xE000000000000000);
const Extended MINUS_ONE = E(0xBFFF, kOne);
const Extended POSITIVE_ZERO = E(0x0000, 0);
const Extended NEGATIVE_ZERO = E(0x8000, 0);
const Extended INF = E(0x7FFF, kOne);
const Extended MINUS_INF = E(0xFFFF, kOne);
// Exponent 0x7FFE is the last finite one; 0x7FFF is kept for infinities and NaNs.
const Extended LARGEST = E(0x7FFE, 0xFFFFFFFFFFFFFFFF);
const Extended SMALLEST_NORMAL = E(0x0001, kOne);
// With exponent field 0 the integer bit is clear and the scale is that of field 1, so this lone
// lowest bit is worth 2^-16382 * 2^-63 = 2^-16445.
const Extended SMALLEST_DENORMAL = E(0x0000, 1);
// 53 one bits followed by 11 zeros, the width of a double's significand, at exponent 0x43FE -
// 0x3FFF = 1023.
const Extended LARGEST_DOUBLE = E(0x43FE, 0xFFFFFFFFFFFFF800);
const Extended SMALLEST_DOUBLE = E(0x3BCD, kOne);  // 2^-1074

std::string bits(Extended x) {
  return extended_hex(x);
}

// Compares bit patterns rather than values, so zeros of opposite sign count as different. Any NaN
// matches any other.
bool same(Extended a, Extended b) {
  if (a.is_nan() || b.is_nan()) return a.is_nan() && b.is_nan();  // payloads are not kept
  return a.sign_exponent() == b.sign_exponent() && a.significand() == b.significand();
}

// A value unequal to itself is a NaN, which is how the first line finds one. The bit comparison
// then tells 0.0 from -0.0, which == would treat as equal.
bool same(double a, double b) {
  if (a != a || b != b) return a != a && b != b;
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Anything but '*' divides, the same rule as hardware_op, so one op character drives the software
// and the hardware alike.
Extended apply(char op, Extended x, Extended y) {
  return op == '*' ? x * y : x / y;
}

class ExtendedTest : public ::testing::Test {
 protected:
  // Runs before each test, as the control word is processor state that other code could have
  // changed. A fatal failure here keeps the test body from running, so no comparison is made
  // against a unit that rounds differently.
  void SetUp() override {
#if VX_X87_REFERENCE
    ASSERT_TRUE(use_x87_defaults()) << "the x87 unit is not at 64-bit precision, nearest";
#endif
  }
};

// want goes through same(), so a NaN there accepts a NaN of any sign or payload, while zeros and
// infinities must match in sign.
struct OperationCase {
  const char* name;
  char op;
  Extended x, y, want;
};

// Each row is checked twice on x86-64, once against Extended and once against the hardware. If
// both disagree with want in the same way, suspect the table; if only the software does, suspect
// the arithmetic.
TEST_F(ExtendedTest, HardOperationsGiveTheBitsWorkedOutByHand) {
  // Two ties traced: 0x8000000000000003 times 1.5 is 0xC000000000000004 and a half, which goes
  // down to the even 4; 0x8000000000000001 times 1.5 is 0xC000000000000001 and a half, which goes
  // up to the even 2. The carry case is (1 + 2^-63) * (2 - 2^-62) = 2 - 2^-125, too close to 2 for
  // 64 bits, so the significand overflows and the exponent must grow by one.
  const OperationCase cases[] = {
      // Exact halves at the 64th bit: ties go to the even significand.
      {"tie, even below", '*', E(0x3FFF, 0x8000000000000003), ONE_AND_A_HALF,
       E(0x3FFF, 0xC000000000000004)},
      {"tie, even above", '*', E(0x3FFF, 0x8000000000000001), ONE_AND_A_HALF,
       E(0x3FFF, 0xC000000000000002)},
      {"tie of a square, even below", '*', E(0x3FFF, 0x8000000080000000),
       E(0x3FFF, 0x8000000080000000), E(0x3FFF, 0x8000000100000000)},
      {"just above half", '*', E(0x3FFF, 0x8000000000000001), E(0x3FFF, 0xC000000000000001),
       E(0x3FFF, 0xC000000000000003)},
      {"rounds up to the next power of two", '*', E(0x3FFF, 0x8000000000000001),
       E(0x3FFF, 0xFFFFFFFFFFFFFFFE), TWO},
      {"1/3 rounds up", '/', ONE, THREE, E(0x3FFD, 0xAAAAAAAAAAAAAAAB)},
      {"1/7 rounds down", '/', ONE, SEVEN, E(0x3FFC, 0x9249249249249249)},
      {"negative quotient", '/', MINUS_ONE, THREE, E(0xBFFD, 0xAAAAAAAAAAAAAAAB)},
      // Quotients of equal values are exactly one.
      {"largest double over itself", '/', LARGEST_DOUBLE, LARGEST_DOUBLE, ONE},
      {"smallest denormal over itself", '/', SMALLEST_DENORMAL, SMALLEST_DENORMAL, ONE},
      {"largest over itself", '/', LARGEST, LARGEST, ONE},
      {"minus x over x", '/', E(0xC3FE, 0xFFFFFFFFFFFFF800), LARGEST_DOUBLE, MINUS_ONE},
      // The largest and smallest doubles as operands: far inside the range.
      {"largest double squared", '*', LARGEST_DOUBLE, LARGEST_DOUBLE,
       E(0x47FE, 0xFFFFFFFFFFFFF000)},
      {"smallest double squared", '*', SMALLEST_DOUBLE, SMALLEST_DOUBLE, E(0x379B, kOne)},
      {"smallest over largest double", '/', SMALLEST_DOUBLE, LARGEST_DOUBLE,
       E(0x37CD, 0x8000000000000400)},
      // Overflow of the extended range gives an infinity.
      {"largest times two", '*', LARGEST, TWO, INF},
      {"largest times just above one", '*', LARGEST, E(0x3FFF, 0x8000000000000001), INF},
      {"rounds up past the largest", '*', E(0x7FFE, 0x8000000000000001),
       E(0x3FFF, 0xFFFFFFFFFFFFFFFE), INF},
      {"just fits", '*', E(0x7FFE, kOne), E(0x3FFF, 0xFFFFFFFFFFFFFFFF), LARGEST},
      {"largest over a half, negative", '/', LARGEST, E(0xBFFE, kOne), MINUS_INF},
      // Underflow of the extended range: denormals, one rounding, and zero.
      {"smallest normal halved", '*', SMALLEST_NORMAL, HALF, E(0x0000, 0x4000000000000000)},
      {"denormal tie, even below", '/', E(0x0001, 0x8000000000000001), TWO,
       E(0x0000, 0x4000000000000000)},
      {"denormal tie, even above", '/', E(0x0001, 0x8000000000000003), TWO,
       E(0x0000, 0x4000000000000002)},
      {"rounds up to the smallest normal", '*', E(0x0001, 0xFFFFFFFFFFFFFFFF), HALF,
       SMALLEST_NORMAL},
      {"half the smallest denormal is zero", '*', SMALLEST_DENORMAL, HALF, POSITIVE_ZERO},
      {"and keeps its sign", '*', E(0x8000, 1), HALF, NEGATIVE_ZERO},
      {"three quarters of it rounds up", '*', SMALLEST_DENORMAL, THREE_QUARTERS, SMALLEST_DENORMAL},
      {"one and a half of it, to even", '*', SMALLEST_DENORMAL, ONE_AND_A_HALF, E(0x0000, 2)},
      {"denormal back to normal", '*', SMALLEST_DENORMAL, E(0x403F, kOne), E(0x0002, kOne)},
      {"denormal over denormal", '/', E(0x0000, 3), SMALLEST_DENORMAL, THREE},
      {"tiny over huge", '/', SMALLEST_DENORMAL, LARGEST, POSITIVE_ZERO},
      // Signs of zeros, infinities, and the invalid operations.
      {"minus one times zero", '*', MINUS_ONE, POSITIVE_ZERO, NEGATIVE_ZERO},
      {"zero over minus three", '/', POSITIVE_ZERO, E(0xC000, 0xC000000000000000), NEGATIVE_ZERO},
      {"minus zero squared", '*', NEGATIVE_ZERO, NEGATIVE_ZERO, POSITIVE_ZERO},
      {"one over zero", '/', ONE, POSITIVE_ZERO, INF},
      {"one over minus zero", '/', ONE, NEGATIVE_ZERO, MINUS_INF},
      {"one over infinity", '/', MINUS_ONE, INF, NEGATIVE_ZERO},
      {"infinity times a denormal", '*', INF, SMALLEST_DENORMAL, INF},
      {"zero times infinity", '*', POSITIVE_ZERO, INF, E(0xFFFF, 0xC000000000000000)},
      {"zero over zero", '/', NEGATIVE_ZERO, POSITIVE_ZERO, E(0xFFFF, 0xC000000000000000)},
      {"infinity over infinity", '/', INF, MINUS_INF, E(0xFFFF, 0xC000000000000000)},
      {"NaN stays NaN", '*', E(0x7FFF, 0xC000000000000001), ONE, E(0xFFFF, 0xC000000000000000)},
  };
  // The checks are EXPECT, not ASSERT, so one wrong row does not hide the rows after it.
  for (const OperationCase& c : cases) {
    const Extended got = apply(c.op, c.x, c.y);
    EXPECT_TRUE(same(got, c.want)) << c.name << ": got " << bits(got) << " want " << bits(c.want);
#if VX_X87_REFERENCE
    const Extended hw = from_hardware(hardware_op(c.op, to_hardware(c.x), to_hardware(c.y)));
    EXPECT_TRUE(same(hw, c.want)) << c.name << ": the hardware gives " << bits(hw);
#endif
  }
}

// want is the double's bit pattern, which pins down the sign of a zero and the last bit of a
// rounding.
struct ToDoubleCase {
  const char* name;
  Extended x;
  std::uint64_t want;
};

// A normal double keeps 53 of the 64 bits, so the low 11 are dropped: one unit is 0x800 and a tie
// is 0x400. Below the normal range fewer bits are kept, and rounding has to happen once, at that
// final width. "Just above half of it" shows why: rounding it to 53 bits first would give exactly
// half the smallest subnormal, and the tie would then go to zero instead of 1.
TEST_F(ExtendedTest, ToDoubleRoundsOnceWithGradualUnderflow) {
  // At the subnormal edge, exponent 0x3C00 is 2^-1023, where 52 bits are kept and one unit is
  // 0x1000. Significand 0xFFFFFFFFFFFFF800 is then a tie above an odd value, so it rounds up and
  // carries into the exponent field, giving 0x0010000000000000, the smallest normal.
  const ToDoubleCase cases[] = {
      {"one", ONE, 0x3FF0000000000000},
      {"half a unit above one, to even", E(0x3FFF, 0x8000000000000400), 0x3FF0000000000000},
      {"just above half a unit", E(0x3FFF, 0x8000000000000401), 0x3FF0000000000001},
      {"three halves of a unit, to even", E(0x3FFF, 0x8000000000000C00), 0x3FF0000000000002},
      {"rounds up to two", E(0x3FFF, 0xFFFFFFFFFFFFFC00), 0x4000000000000000},
      {"largest double", LARGEST_DOUBLE, 0x7FEFFFFFFFFFFFFF},
      {"just below half a unit above it", E(0x43FE, 0xFFFFFFFFFFFFFBFF), 0x7FEFFFFFFFFFFFFF},
      {"half a unit above it overflows", E(0x43FE, 0xFFFFFFFFFFFFFC00), 0x7FF0000000000000},
      {"2^1024 overflows", E(0x43FF, kOne), 0x7FF0000000000000},
      {"largest extended, negative", E(0xFFFE, 0xFFFFFFFFFFFFFFFF), 0xFFF0000000000000},
      {"largest double squared", E(0x47FE, 0xFFFFFFFFFFFFF000), 0x7FF0000000000000},
      {"smallest subnormal", SMALLEST_DOUBLE, 0x0000000000000001},
      {"half of it, to even: zero", E(0x3BCC, kOne), 0x0000000000000000},
      {"half of it, negative", E(0xBBCC, kOne), 0x8000000000000000},
      {"just above half of it", E(0x3BCC, 0x8000000000000001), 0x0000000000000001},
      {"three quarters of it", E(0x3BCC, 0xC000000000000000), 0x0000000000000001},
      {"just below half of it", E(0x3BCB, 0xFFFFFFFFFFFFFFFF), 0x0000000000000000},
      {"one and a half of it, to even", E(0x3BCD, 0xC000000000000000), 0x0000000000000002},
      {"two and a half of it, to even", E(0x3BCE, 0xA000000000000000), 0x0000000000000002},
      {"largest subnormal", E(0x3C00, 0xFFFFFFFFFFFFF000), 0x000FFFFFFFFFFFFF},
      {"rounds up to the smallest normal", E(0x3C00, 0xFFFFFFFFFFFFF800), 0x0010000000000000},
      {"smallest double squared", E(0x379B, kOne), 0x0000000000000000},
      {"an extended denormal", SMALLEST_DENORMAL, 0x0000000000000000},
      {"a negative one", E(0x8000, 1), 0x8000000000000000},
      {"negative zero", NEGATIVE_ZERO, 0x8000000000000000},
      {"infinity", MINUS_INF, 0xFFF0000000000000},
  };
  for (const ToDoubleCase& c : cases) {
    const double got = c.x.to_double();
    // Compared as integers, because == on doubles would let a zero of the wrong sign pass.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got), c.want)
        << c.name << ": got " << double_hex(got) << " from " << bits(c.x);
#if VX_X87_REFERENCE
    const double hw = static_cast<double>(to_hardware(c.x));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(hw), c.want)
        << c.name << ": the hardware gives " << double_hex(hw);
#endif
  }
  // Kept out of the table because the table demands exact bits, and a NaN's payload is not
  // something these tests fix.
  EXPECT_TRUE(std::isnan(E(0x7FFF, 0xC000000000000000).to_double())) << "a NaN stays NaN";
}

TEST_F(ExtendedTest, FromDoubleIsExactForEveryKindOfDouble) {
  const struct {
    std::uint64_t double_bits;
    Extended want;
  } cases[] = {
      {0x3FF0000000000000, ONE},
      {0x3FB999999999999A, E(0x3FFB, 0xCCCCCCCCCCCCD000)},  // 0.1
      {0x7FEFFFFFFFFFFFFF, LARGEST_DOUBLE},
      {0x0010000000000000, E(0x3C01, kOne)},
      {0x000FFFFFFFFFFFFF, E(0x3C00, 0xFFFFFFFFFFFFF000)},  // subnormals become normal
      {0x0000000000000001, SMALLEST_DOUBLE},
      {0x8000000000000003, E(0xBBCE, 0xC000000000000000)},
      {0x8000000000000000, NEGATIVE_ZERO},
      {0xFFF0000000000000, MINUS_INF},
  };
  for (const auto& c : cases) {
    const double d = std::bit_cast<double>(c.double_bits);
    const Extended got = Extended::from_double(d);
    EXPECT_TRUE(same(got, c.want)) << double_hex(d) << ": got " << bits(got);
    // Since widening loses nothing, narrowing the result must return the very same bits,
    // subnormals and negative zero included.
    EXPECT_TRUE(same(got.to_double(), d)) << double_hex(d) << " does not come back";
  }
  EXPECT_TRUE(Extended::from_double(std::bit_cast<double>(0x7FF8000000000001ull)).is_nan());
}

TEST_F(ExtendedTest, OperationsMatchTheVectorsFromX8664Hardware) {
  const std::vector<std::string> lines = data_lines(VX_TEST_DATA "/operations.txt");
  // data_lines returns an empty list when the file cannot be read, and the loop below would then
  // pass having checked nothing.
  ASSERT_GT(lines.size(), 1000u) << "tests/data/operations.txt is missing or short";
  int differ = 0;
  for (const std::string& line : lines) {
    const std::optional<OperationVector> v = parse_operation(line);
    // Stops at the first line that does not parse, as v is dereferenced right after.
    ASSERT_TRUE(v) << "unreadable line: " << line;
    const Extended got = apply(v->op, v->x, v->y);
    // Converted from the software's own result, so a line tests the operation and the rounding to
    // double in sequence, as the hardware did when it was written.
    const double as_double = got.to_double();
    if (!same(got, v->result) || !same(as_double, v->result_as_double)) {
      // Every mismatch is counted but only the first ten are printed; the total appears in the
      // check after the loop.
      if (++differ <= 10) {
        ADD_FAILURE() << line << "\n  got " << bits(got) << " " << double_hex(as_double);
      }
    }
#if VX_X87_REFERENCE
    // Repeats the line on the present hardware, which separates a damaged or outdated vector file
    // from a mistake in Extended.
    const long double hw = hardware_op(v->op, to_hardware(v->x), to_hardware(v->y));
    EXPECT_TRUE(same(from_hardware(hw), v->result) &&
                same(static_cast<double>(hw), v->result_as_double))
        << "the hardware no longer gives " << line;
#endif
  }
  EXPECT_EQ(differ, 0) << "of " << lines.size() << " operations";
}

#if VX_X87_REFERENCE
// Goes beyond the fixed vector file with fresh operands computed on both sides. The seed is
// constant, so a failure comes back on the next run with the same operands.
TEST_F(ExtendedTest, RandomOperationsMatchTheHardware) {
  constexpr int kCount = 200000;
  CaseRandom rng(0x5eed0e4a);
  int differ = 0;
  for (int i = 0; i < kCount; ++i) {
    const char op = random_op(rng);
    // The two initializers run left to right, so x is drawn before y. On odd rounds both values
    // are replaced below, but they have still advanced the generator; skipping these draws would
    // change the later cases.
    Extended x = random_operand(rng), y = random_operand(rng);
    if (i % 2 == 1) {  // every other one lands in the double range, for to_double
      const OperandPair pair = random_pair_for_doubles(rng);
      x = pair.x;
      y = pair.y;
    }
    // Kept as a long double so that the extended result, and its one rounding to double, can both
    // be compared below.
    const long double hw = hardware_op(op, to_hardware(x), to_hardware(y));
    const Extended got = apply(op, x, y);
    const bool result_ok = same(got, from_hardware(hw));
    const bool double_ok = same(got.to_double(), static_cast<double>(hw));
    // Feeds the hardware's double to both conversions rather than the software's result, so this
    // check does not depend on whether the operation or to_double was right.
    const bool from_double_ok = same(Extended::from_double(static_cast<double>(hw)),
                                     from_hardware(static_cast<double>(hw)));
    // One round counts once in differ, however many of its three checks fail. The message shows
    // the extended and double results of both sides; if these agree, from_double is the one that
    // differs.
    if (!result_ok || !double_ok || !from_double_ok) {
      if (++differ <= 10) {
        ADD_FAILURE() << bits(x) << " " << op << " " << bits(y) << ": got " << bits(got) << " "
                      << double_hex(got.to_double()) << ", hardware " << bits(from_hardware(hw))
                      << " " << double_hex(static_cast<double>(hw));
      }
    }
  }
  EXPECT_EQ(differ, 0) << "of " << kCount << " random operations";
}
#endif

}  // namespace
}  // namespace vx::test
