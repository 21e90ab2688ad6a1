// Multiply, divide and the conversions of the 80-bit extended format, with
// 64-bit integers and 32x32->64-bit partial products only, so that CPUs
// without 128-bit integers (armhf, i386) run the same code as the others.
#include "console/numbers/extended.h"

#include <bit>
#include <cstdint>

#include "console/numbers/bit_cast.h"

namespace vx {
namespace {

constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr std::uint16_t kSignBit = 0x8000;
constexpr std::uint16_t kMaxField = 0x7FFF;  // exponent field of infinities and NaNs
constexpr std::int32_t kBias = 16383;
constexpr std::int32_t kMinExponent = 1 - kBias;  // of the smallest normal, 2^-16382

enum class Kind { ZERO, FINITE, INFINITE, NOT_A_NUMBER };

// A value taken apart: for FINITE, significand * 2^(exponent - 63) with the
// significand normalised into [2^63, 2^64), denormals included.
struct Parts {
  bool negative = false;
  Kind kind = Kind::ZERO;
  std::int32_t exponent = 0;
  std::uint64_t significand = 0;
};

Parts unpack(std::uint16_t sign_exponent, std::uint64_t significand) {
  Parts p;
  p.negative = (sign_exponent & kSignBit) != 0;
  const std::int32_t field = sign_exponent & kMaxField;
  if (field == kMaxField) {
    p.kind = significand == kIntegerBit ? Kind::INFINITE : Kind::NOT_A_NUMBER;
    return p;
  }
  if (significand == 0) return p;
  p.kind = Kind::FINITE;
  if (field == 0) {
    // A denormal: significand * 2^-16445 = (significand << s) * 2^(-16382 - s - 63).
    const int s = std::countl_zero(significand);
    p.significand = significand << s;
    p.exponent = kMinExponent - s;
  } else {
    p.significand = significand;
    p.exponent = field - kBias;
  }
  return p;
}

std::uint16_t sign_field(bool negative) {
  return negative ? kSignBit : 0;
}

constexpr Extended zero(bool negative) {
  return Extended::from_bits(negative ? kSignBit : 0, 0);
}
constexpr Extended infinity(bool negative) {
  return Extended::from_bits((negative ? kSignBit : 0) | kMaxField, kIntegerBit);
}
// The x87 unit's default NaN.
constexpr Extended not_a_number() {
  return Extended::from_bits(kSignBit | kMaxField, kIntegerBit | (kIntegerBit >> 1));
}

// Shifts the 128-bit hi:lo right by n, folding what falls off into sticky.
void shift_right(std::uint64_t& hi, std::uint64_t& lo, bool& sticky, std::int32_t n) {
  if (n <= 0) return;
  if (n < 64) {
    sticky = sticky || (lo << (64 - n)) != 0;
    lo = (lo >> n) | (hi << (64 - n));
    hi >>= n;
  } else if (n == 64) {
    sticky = sticky || lo != 0;
    lo = hi;
    hi = 0;
  } else if (n < 128) {
    sticky = sticky || lo != 0 || (hi << (128 - n)) != 0;
    lo = hi >> (n - 64);
    hi = 0;
  } else {
    sticky = sticky || lo != 0 || hi != 0;
    lo = hi = 0;
  }
}

// The extended value nearest to (significand + rest / 2^64 + a little more
// if sticky) * 2^(exponent - 63), ties to even, where significand is in
// [2^63, 2^64): a denormal below 2^-16382, an infinity from 2^16384 on.
Extended round_to_extended(bool negative, std::int32_t exponent, std::uint64_t significand,
                           std::uint64_t rest, bool sticky) {
  if (exponent < kMinExponent) {
    shift_right(significand, rest, sticky, kMinExponent - exponent);
    exponent = kMinExponent;
  }
  const bool half = (rest >> 63) != 0;
  const bool beyond_half = (rest << 1) != 0 || sticky;
  if (half && (beyond_half || (significand & 1) != 0)) {
    ++significand;
    if (significand == 0) {  // carried out of 2^64
      significand = kIntegerBit;
      ++exponent;
    }
  }
  if (significand == 0) return zero(negative);
  // A denormal that rounded up to 2^63 became the smallest normal.
  const std::int32_t field = (significand & kIntegerBit) != 0 ? exponent + kBias : 0;
  if (field >= kMaxField) return infinity(negative);
  return Extended::from_bits(sign_field(negative) | static_cast<std::uint16_t>(field), significand);
}

// The 128-bit product hi:lo of a and b from four 32x32->64-bit products.
void multiply_wide(std::uint64_t a, std::uint64_t b, std::uint64_t& hi, std::uint64_t& lo) {
  const std::uint64_t a_lo = a & 0xFFFFFFFFu, a_hi = a >> 32;
  const std::uint64_t b_lo = b & 0xFFFFFFFFu, b_hi = b >> 32;
  const std::uint64_t ll = a_lo * b_lo;
  const std::uint64_t lh = a_lo * b_hi;
  const std::uint64_t hl = a_hi * b_lo;
  const std::uint64_t hh = a_hi * b_hi;
  // The middle column: at most 3 * (2^32 - 1), no overflow.
  const std::uint64_t mid = (ll >> 32) + (lh & 0xFFFFFFFFu) + (hl & 0xFFFFFFFFu);
  lo = (mid << 32) | (ll & 0xFFFFFFFFu);
  hi = hh + (lh >> 32) + (hl >> 32) + (mid >> 32);
}

}  // namespace

Extended Extended::from_double(double value) {
  const auto bits = bit_cast<std::uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const auto field = static_cast<std::int32_t>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (field == 0x7FF) return fraction == 0 ? infinity(negative) : not_a_number();
  if (field == 0 && fraction == 0) return zero(negative);
  std::uint64_t significand = kIntegerBit | (fraction << 11);
  std::int32_t exponent = field - 1023;
  if (field == 0) {
    // A subnormal double, fraction * 2^-1074, is a normal extended value.
    const int s = std::countl_zero(fraction);
    significand = fraction << s;
    exponent = -1074 + (63 - s);
  }
  return from_bits(sign_field(negative) | static_cast<std::uint16_t>(exponent + kBias),
                   significand);
}

bool Extended::is_nan() const {
  return unpack(sign_exponent_, significand_).kind == Kind::NOT_A_NUMBER;
}

double Extended::to_double() const {
  const Parts p = unpack(sign_exponent_, significand_);
  const std::uint64_t sign = p.negative ? std::uint64_t{1} << 63 : 0;
  constexpr std::uint64_t kInfinityBits = std::uint64_t{0x7FF} << 52;
  switch (p.kind) {
    case Kind::ZERO:
      return bit_cast<double>(sign);
    case Kind::INFINITE:
      return bit_cast<double>(sign | kInfinityBits);
    case Kind::NOT_A_NUMBER:
      return bit_cast<double>(sign | kInfinityBits | (std::uint64_t{1} << 51));
    case Kind::FINITE:
      break;
  }
  if (p.exponent > 1023) return bit_cast<double>(sign | kInfinityBits);
  // Keep 53 bits of a normal double, fewer of a subnormal one.
  const std::int32_t drop = p.exponent >= -1022 ? 11 : 11 + (-1022 - p.exponent);
  if (drop > 64) return bit_cast<double>(sign);  // below half the smallest subnormal
  std::uint64_t kept = drop == 64 ? 0 : p.significand >> drop;
  const bool half = ((p.significand >> (drop - 1)) & 1) != 0;
  const bool beyond_half = (p.significand & ((std::uint64_t{1} << (drop - 1)) - 1)) != 0;
  if (half && (beyond_half || (kept & 1) != 0)) ++kept;
  if (p.exponent < -1022) {
    // A subnormal's bits are its count of 2^-1074; one that rounded up to
    // 2^52 reads as the smallest normal double.
    return bit_cast<double>(sign | kept);
  }
  std::int32_t exponent = p.exponent;
  if (kept == std::uint64_t{1} << 53) {
    kept >>= 1;
    ++exponent;
    if (exponent > 1023) return bit_cast<double>(sign | kInfinityBits);
  }
  const auto field = static_cast<std::uint64_t>(exponent + 1023);
  return bit_cast<double>(sign | (field << 52) | (kept & ((std::uint64_t{1} << 52) - 1)));
}

Extended operator*(Extended x, Extended y) {
  const Parts a = unpack(x.sign_exponent_, x.significand_);
  const Parts b = unpack(y.sign_exponent_, y.significand_);
  const bool negative = a.negative != b.negative;
  if (a.kind == Kind::NOT_A_NUMBER || b.kind == Kind::NOT_A_NUMBER) return not_a_number();
  if (a.kind == Kind::INFINITE || b.kind == Kind::INFINITE) {
    if (a.kind == Kind::ZERO || b.kind == Kind::ZERO) return not_a_number();
    return infinity(negative);
  }
  if (a.kind == Kind::ZERO || b.kind == Kind::ZERO) return zero(negative);
  // The product of two significands lies in [2^126, 2^128).
  std::uint64_t hi = 0, lo = 0;
  multiply_wide(a.significand, b.significand, hi, lo);
  std::int32_t exponent = a.exponent + b.exponent + 1;
  if ((hi & kIntegerBit) == 0) {
    hi = (hi << 1) | (lo >> 63);
    lo <<= 1;
    --exponent;
  }
  return round_to_extended(negative, exponent, hi, lo, false);
}

Extended operator/(Extended x, Extended y) {
  const Parts a = unpack(x.sign_exponent_, x.significand_);
  const Parts b = unpack(y.sign_exponent_, y.significand_);
  const bool negative = a.negative != b.negative;
  if (a.kind == Kind::NOT_A_NUMBER || b.kind == Kind::NOT_A_NUMBER) return not_a_number();
  if (a.kind == Kind::INFINITE) {
    return b.kind == Kind::INFINITE ? not_a_number() : infinity(negative);
  }
  if (b.kind == Kind::INFINITE) return zero(negative);
  if (b.kind == Kind::ZERO) return a.kind == Kind::ZERO ? not_a_number() : infinity(negative);
  if (a.kind == Kind::ZERO) return zero(negative);

  // 64 quotient bits by restoring division, one bit a step. The first bit
  // is 1 when the dividend's significand is at least the divisor's, so the
  // quotient a/b in [1/2, 2) gives bits in [2^63, 2^64) either way.
  const std::uint64_t d = b.significand;
  std::uint64_t r = a.significand;
  std::uint64_t q = 0;
  std::int32_t exponent = a.exponent - b.exponent;
  int steps = 64;
  if (r >= d) {
    r -= d;
    q = 1;
    steps = 63;
  } else {
    --exponent;
  }
  for (int i = 0; i < steps; ++i) {
    // r < d, so 2r fits in 65 bits: the carry out says 2r > d.
    const bool carry = (r & kIntegerBit) != 0;
    r <<= 1;
    q <<= 1;
    if (carry || r >= d) {
      r -= d;
      q |= 1;
    }
  }
  // The remainder against half the divisor gives the rounding: exactly half,
  // more than half, or less (and whether anything at all).
  const std::uint64_t other = d - r;  // 2r > d  <=>  r > d - r
  std::uint64_t rest = 0;
  bool sticky = false;
  if (r > other) {
    rest = kIntegerBit;
    sticky = true;
  } else if (r == other) {
    rest = kIntegerBit;
  } else {
    sticky = r != 0;
  }
  return round_to_extended(negative, exponent, q, rest, sticky);
}

}  // namespace vx
