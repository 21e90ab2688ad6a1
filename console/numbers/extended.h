// The 80-bit extended floating-point format (1 sign bit, a 15-bit exponent,
// a 64-bit significand with an explicit integer bit), done in integer
// arithmetic so that every CPU gives the same bits. Results are those of an
// x87 unit set to 64-bit precision and round to nearest even, with every
// exception masked: denormal results where the extended range runs out,
// infinities beyond it. Only what the solver needs is here: exact conversion
// from double, multiply, divide, and one correctly rounded conversion to
// double. NaN payloads are not kept: an operation on a NaN, or an invalid one
// (zero times infinity, 0/0, infinity/infinity), gives a NaN.
#pragma once

#include <cstdint>

namespace vx {

class Extended {
 public:
  // Positive zero.
  constexpr Extended() = default;

  // The same value: every double is an extended value.
  static Extended from_double(double value);

  // A value from its 80 bits: sign and biased exponent (bias 16383) in
  // sign_exponent, then the significand. The integer bit (bit 63) must be set
  // exactly when the exponent field is neither 0 nor all ones; for all ones,
  // a significand of 2^63 is an infinity and any other with bit 63 set a NaN.
  static constexpr Extended from_bits(std::uint16_t sign_exponent, std::uint64_t significand) {
    return Extended(sign_exponent, significand);
  }

  // The nearest double, ties to even: subnormal doubles where the value is
  // that small, zero below half the smallest of them (with the sign kept),
  // an infinity from half a unit above the largest double on.
  double to_double() const;

  std::uint16_t sign_exponent() const { return sign_exponent_; }
  std::uint64_t significand() const { return significand_; }
  bool is_nan() const;

  friend Extended operator*(Extended x, Extended y);
  friend Extended operator/(Extended x, Extended y);

 private:
  constexpr Extended(std::uint16_t sign_exponent, std::uint64_t significand)
      : sign_exponent_(sign_exponent), significand_(significand) {}

  std::uint16_t sign_exponent_ = 0;
  std::uint64_t significand_ = 0;
};

}  // namespace vx
