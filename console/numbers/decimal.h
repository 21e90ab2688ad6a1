// Exact decimal numbers, the program's one type for them: the number text
// forms take a double's digits from it, the command line reads its values
// and steps its ranges in it, and both round it to a double once. All of it
// is integer arithmetic, so no result depends on the locale, the
// floating-point rounding mode or the C library's printf and strtod.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

// digits x 10^last_power, with a sign. The digits have no leading or
// trailing zero; zero has no digits and no sign.
class Decimal {
 public:
  // Zero.
  Decimal() = default;
  // A whole number.
  explicit Decimal(std::uint64_t n);
  // The number whose decimal digits are `digits` ('0' to '9'; leading and
  // trailing zeros allowed), the last of them at 10^last_power.
  Decimal(bool negative, std::string_view digits, long long last_power);

  // The exact value of a finite double: at most 767 significant digits.
  // Negative zero gives zero.
  static Decimal of_double(double value);

  // A plain decimal text: optional sign, digits with at most one point (at
  // least one digit in all), optional "e" or "E", sign and digits. Nothing
  // else, not even a blank: nothing for any other text. An exponent beyond
  // 10^15 counts as 10^15, which is far outside every double.
  static std::optional<Decimal> read(std::string_view text);

  bool is_zero() const { return digits_.empty(); }
  bool is_negative() const { return negative_; }
  const std::string& digits() const { return digits_; }
  // The powers of ten of the first and the last digit; 0 for zero.
  long long first_power() const {
    return last_power_ + static_cast<long long>(digits_.size()) - (is_zero() ? 0 : 1);
  }
  long long last_power() const { return last_power_; }
  // The digit at 10^power: '0' outside the digits held.
  char digit_at(long long power) const;

  Decimal magnitude() const;
  Decimal operator-() const;

  friend bool operator==(const Decimal& a, const Decimal& b) = default;
  friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

  // Exact. The digits of a sum span those of both operands, so keep their
  // powers of ten within a few thousand of each other (values a double can
  // hold always are).
  friend Decimal operator+(const Decimal& a, const Decimal& b);
  friend Decimal operator-(const Decimal& a, const Decimal& b);
  friend Decimal operator*(const Decimal& a, const Decimal& b);

 private:
  bool negative_ = false;
  std::string digits_;
  long long last_power_ = 0;
};

std::strong_ordering compare_magnitude(const Decimal& a, const Decimal& b);

// ---- Cutting digits, as the number text forms round ----

// Cuts to `keep` significant digits: the first digit dropped, if 5 or more,
// adds one to the last kept digit, with carry (which may add a digit in
// front). keep <= 0 keeps nothing: the result is zero, or a 1 one place
// above the first digit when that digit is 5 or more and keep is 0.
Decimal cut_digits(const Decimal& x, long long keep);

// Cuts at the digit of 10^power, by the same rule.
Decimal cut_at_power(const Decimal& x, long long power);

// The 16 significant digits of a finite double, correctly rounded from its
// exact value; an exact tie goes away from zero. Negative zero gives zero.
Decimal sixteen_digits(double value);

// ---- Its exact text ----

// Whether decimal_text writes an exponent: never, or when the first digit
// is at 10^21 or above or at 10^-7 or below ("1e+21", "2.5e-07").
enum class Exponent { NEVER, FAR };

// Every digit of the value and no more: "0", "25", "4.1", "-0.5", "1000";
// with Exponent::FAR, "1e+300" and "2.5e-07" rather than their hundreds of
// digits.
std::string decimal_text(const Decimal& value, Exponent exponent = Exponent::NEVER);

// ---- Rounding to a double, once ----

// The double nearest to x, ties to even. Nothing when that is the largest
// finite double or the value lies beyond it (the number is too large to
// use); a value that small gives a subnormal, or 0 with x's sign. Any number
// of digits: only the first kDecisiveDigits decide, and whether any digit
// after them is not zero.
std::optional<double> nearest_double(const Decimal& x);

// The double nearest to the exact quotient n / d, rounded once, ties to
// even, with the same results as nearest_double for overflow and underflow
// (d = 0 counts as overflow; 0 / d is 0). n may have any number of digits;
// the work grows with the digits of d.
std::optional<double> nearest_quotient(const Decimal& n, const Decimal& d);

// More significant digits than any halfway point between two doubles has
// (767 at most): digits past these only count as "some digit not zero".
inline constexpr std::size_t kDecisiveDigits = 800;

}  // namespace vx
