// Exact decimal numbers for the command line: the values as typed, the steps
// of a range added without rounding, and unit conversions (a ratio of two
// integers) rounded to a double once, at the end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vx::cli {

// digits x 10^exp10, with a sign. No leading or trailing zero digits; no
// digits means zero (never negative).
struct DecimalValue {
  bool negative = false;
  std::string digits;
  long long exp10 = 0;  // the power of ten of the last digit

  bool is_zero() const { return digits.empty(); }
  DecimalValue magnitude() const { return {false, digits, exp10}; }
};

// A plain decimal number: optional sign, digits with at most one point (at
// least one digit in all), optional "e" or "E", sign and digits. Nothing else,
// not even a blank. Gives nothing for any other text.
std::optional<DecimalValue> read_plain_decimal(std::string_view text);

// An integer, exactly.
DecimalValue decimal_of(std::uint64_t n);

// The exact value of a finite double.
DecimalValue decimal_of_double(double value);

int compare(const DecimalValue& a, const DecimalValue& b);  // -1, 0 or 1
int compare_magnitude(const DecimalValue& a, const DecimalValue& b);
DecimalValue operator+(const DecimalValue& a, const DecimalValue& b);
DecimalValue operator-(const DecimalValue& a, const DecimalValue& b);
DecimalValue operator*(const DecimalValue& a, const DecimalValue& b);

// A conversion factor: times `num`, divided by `den` (both non-zero).
struct Ratio {
  std::uint32_t num = 1;
  std::uint32_t den = 1;
};

// The double nearest to value x ratio (ties to even), rounded once from the
// exact quotient. Nothing when it is the largest double or beyond; 0 or a
// subnormal when it is that small.
std::optional<double> nearest_double(const DecimalValue& value, Ratio ratio = {});

}  // namespace vx::cli
