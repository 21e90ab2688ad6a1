// Unsigned integers of any size, for the exact decimals' conversions: the
// digits of a double and the nearest double of a quotient. Internal to the
// numbers library. Base 2^32, least significant word first, so that the
// partial products fit 64 bits on every CPU (armhf and i386 have no 128-bit
// integers).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx::detail {

class Natural {
 public:
  explicit Natural(std::uint64_t v = 0);
  // The integer written in decimal digits ('0' to '9' only).
  static Natural of_digits(std::string_view digits);

  bool is_zero() const { return w_.empty(); }
  long long bit_length() const;
  // Fits one 32-bit word (zero too).
  bool is_small() const { return w_.size() <= 1; }
  std::uint32_t low_word() const { return w_.empty() ? 0 : w_[0]; }
  // The value modulo 2^64.
  std::uint64_t low_64() const {
    return w_.size() > 1 ? std::uint64_t{w_[1]} << 32 | w_[0] : low_word();
  }

  // *this = *this * m + a.
  void mul_add(std::uint32_t m, std::uint32_t a);
  void mul_pow10(long long n);
  void mul_pow5(long long n);
  void shift_left(long long bits);
  void shift_right_one();
  // Requires *this >= b.
  void subtract(const Natural& b);
  // Divides in place and gives the remainder.
  std::uint32_t divide_small(std::uint32_t d);
  std::string to_decimal() const;

  friend int compare(const Natural& a, const Natural& b);
  friend std::uint64_t divide_below_2_64(Natural& num, Natural den);

 private:
  void trim();
  std::vector<std::uint32_t> w_;
};

// floor(num / den) (den not zero) for a quotient known to be below 2^64;
// the remainder is left in num.
std::uint64_t divide_below_2_64(Natural& num, Natural den);

}  // namespace vx::detail
