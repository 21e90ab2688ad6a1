// Exact conversions between doubles and decimal digits, done in integer
// arithmetic only, so that no result depends on the locale, the floating-point
// rounding mode or the C library's printf and strtod. Internal to the number
// text forms.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vx::exact {

// A decimal number: digits[0] stands at 10^exp10, digits[1] at 10^(exp10-1),
// and so on. No leading or trailing zero digits; no digits means zero.
struct Decimal {
  bool negative = false;
  std::string digits;
  int exp10 = 0;

  bool is_zero() const { return digits.empty(); }
  // The digit at 10^power: "0" outside the digits held.
  char digit_at(long long power) const;
};

// Every digit of a finite double's binary value (at most 767 significant ones).
Decimal exact_decimal(double value);

// Cuts to `keep` significant digits: the first digit dropped, if 5 or more,
// adds one to the last kept digit, with carry (which may add a digit in front).
// keep <= 0 keeps nothing: the result is zero, or a 1 one place above the
// first digit when that digit is 5 or more.
Decimal cut_digits(Decimal x, long long keep);

// Cuts at the digit of 10^power, by the same rule.
Decimal cut_at_power(Decimal x, long long power);

// The 16 significant digits of a finite double, correctly rounded from its
// exact value; an exact tie goes away from zero. Negative zero gives zero.
Decimal sixteen_digits(double value);

// The double nearest to the non-negative number whose significant digits are
// `digits` (first one non-zero, any trailing zeros allowed), with the first
// digit at 10^exp10; `more` says that non-zero digits follow the ones given.
// Ties go to even. Gives nullopt when the nearest double is the largest finite
// one or the value lies beyond the double range. Underflow gives 0 or the
// nearest subnormal. The work grows with digits.size() (callers bound it).
std::optional<double> nearest_double(std::string_view digits, bool more, long long exp10);

// How many significant digits nearest_double needs to decide every case when
// `more` is set for the ones dropped: more than any halfway point between two
// doubles has.
inline constexpr std::size_t kDecisiveDigits = 800;

}  // namespace vx::exact
