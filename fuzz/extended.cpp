// Fuzz target: the software 80-bit extended arithmetic against x86-64's x87
// unit (at its default 64-bit precision, round to nearest), on operand pairs
// and chains of operations. x86-64 only.
//
// Input: an operand, then up to 32 steps of one byte and an operand each.
// The step byte's bit 0 picks multiply or divide, bit 1 whether the value so
// far is the left or the right operand. An operand is a kind byte k, then:
//   k % 8 == 0: 10 bytes of an extended value (significand first, then sign
//               and exponent), made a valid encoding;
//   k % 8 == 1: 8 bytes of a double;
//   otherwise:  an exponent near one of the edges (denormals, the largest
//               values, one, the ends of the double range) moved by a signed
//               byte, 8 bytes of significand and a byte that clears its low
//               bits (exact products and halves); bit 3 of k is the sign.
// Checked at every step: the same 80 bits as the hardware (any NaN for a
// NaN), the same double from to_double, and from_double of that double.
#include <cstdint>
#include <cstring>

#include "console/numbers/extended.h"
#include "fuzz/fuzz_support.h"
#include "tests/extended/x87_reference.h"

#if !VX_X87_REFERENCE
#error "fuzz_extended compares with the x87 unit of x86-64"
#endif

namespace {

using vx::Extended;
using vx::test::from_hardware;
using vx::test::to_hardware;

constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

std::uint64_t read_u64(vx::fuzz::Reader& in) {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(in.byte()) << (8 * i);
  return v;
}

// The integer bit set exactly for normal numbers, infinities and NaNs.
Extended valid(std::uint16_t sign_exponent, std::uint64_t significand) {
  const bool denormal_or_zero = (sign_exponent & 0x7FFF) == 0;
  return Extended::from_bits(
      sign_exponent, denormal_or_zero ? significand & ~kIntegerBit : significand | kIntegerBit);
}

Extended read_operand(vx::fuzz::Reader& in) {
  const std::uint8_t kind = in.byte();
  if (kind % 8 == 0) {
    const std::uint64_t significand = read_u64(in);
    const std::uint8_t low = in.byte();
    const auto sign_exponent = static_cast<std::uint16_t>(low | in.byte() << 8);
    return valid(sign_exponent, significand);
  }
  if (kind % 8 == 1) {
    double d;
    const std::uint64_t bits = read_u64(in);
    std::memcpy(&d, &bits, sizeof d);
    return Extended::from_double(d);
  }
  constexpr std::int32_t kCentres[] = {0, 0x7FFE, 0x3FFF, 0x3BCD, 0x3C01, 0x43FE};
  const std::int32_t centre = kCentres[(kind % 8 - 2) % 6];
  const std::int32_t field = centre + static_cast<std::int8_t>(in.byte());
  const std::uint64_t significand = read_u64(in);
  const int zeros = in.byte() % 64;
  const std::uint16_t sign = (kind & 8) != 0 ? 0x8000 : 0;
  const auto clamped = static_cast<std::uint16_t>(field < 0 ? 0 : field > 0x7FFE ? 0x7FFE : field);
  return valid(sign | clamped, significand >> zeros << zeros);
}

bool same(Extended a, Extended b) {
  if (a.is_nan() || b.is_nan()) return a.is_nan() && b.is_nan();
  return a.sign_exponent() == b.sign_exponent() && a.significand() == b.significand();
}

bool same(double a, double b) {
  if (a != a || b != b) return a != a && b != b;
  std::uint64_t x, y;
  std::memcpy(&x, &a, 8);
  std::memcpy(&y, &b, 8);
  return x == y;
}

void check(Extended got, long double hw, const char* what, Extended left, Extended right) {
  const Extended want = from_hardware(hw);
  VX_FUZZ_CHECK(same(got, want),
                "%s of %04X%016llX and %04X%016llX: %04X%016llX, hardware %04X%016llX", what,
                left.sign_exponent(), static_cast<unsigned long long>(left.significand()),
                right.sign_exponent(), static_cast<unsigned long long>(right.significand()),
                got.sign_exponent(), static_cast<unsigned long long>(got.significand()),
                want.sign_exponent(), static_cast<unsigned long long>(want.significand()));
  const double d = got.to_double();
  const double hw_d = static_cast<double>(hw);
  VX_FUZZ_CHECK(same(d, hw_d), "to_double of %04X%016llX: %a, hardware %a", got.sign_exponent(),
                static_cast<unsigned long long>(got.significand()), d, hw_d);
  VX_FUZZ_CHECK(same(Extended::from_double(hw_d), from_hardware(hw_d)), "from_double(%a)", hw_d);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  VX_FUZZ_CHECK(vx::test::use_x87_defaults(), "the x87 unit is not at 64-bit precision, nearest");
  vx::fuzz::Reader in(data, size);
  Extended value = read_operand(in);
  long double hw = to_hardware(value);
  for (int step = 0; step < 32 && !in.empty(); ++step) {
    const std::uint8_t how = in.byte();
    const Extended operand = read_operand(in);
    const bool multiply = (how & 1) == 0;
    const bool value_on_left = (how & 2) == 0;
    const Extended left = value_on_left ? value : operand;
    const Extended right = value_on_left ? operand : value;
    const long double hw_left = value_on_left ? hw : to_hardware(operand);
    const long double hw_right = value_on_left ? to_hardware(operand) : hw;
    value = multiply ? left * right : left / right;
    hw = vx::test::hardware_op(multiply ? '*' : '/', hw_left, hw_right);
    check(value, hw, multiply ? "product" : "quotient", left, right);
  }
  return 0;
}
