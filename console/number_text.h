// The text forms of numbers: number_text and parse_number for the fields,
// put_number for the echo, format_picture for the result lines.
//
// Every form starts from the value's 16 significant decimal digits, correctly
// rounded from its exact binary value. Nothing here depends on the C locale,
// the floating-point rounding mode or printf.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace vx {

class Console;

// A text that parse_number cannot convert. Only the field code catches these.
class NumberError : public std::runtime_error {
 public:
  NumberError(int code, const char* message) : std::runtime_error(message), code_(code) {}
  int code() const { return code_; }  // 13 or 6
 private:
  int code_;
};
// Error 13: a type mark that the number does not fit.
class TypeMismatch : public NumberError {
 public:
  TypeMismatch() : NumberError(13, "Type mismatch") {}
};
// Error 6: a magnitude that reaches the largest double.
class Overflow : public NumberError {
 public:
  Overflow() : NumberError(6, "Overflow") {}
};

// Sign character (blank or "-"), then up to 15 significant digits, in plain or
// "D" exponent form: 0 -> " 0", 0.85 -> " .85", 1e15 -> " 1D+15".
std::string number_text(double value);

// The value laid out by a picture of "#" with an optional "." and decimals;
// other text around the picture is literal: 2.675 in "###.##" -> "  2.68".
std::string format_picture(double value, std::string_view picture);

// The number at the start of text: "3 .2 3" -> 3.23, "&HFFFF" -> -1, "" -> 0.
// Throws TypeMismatch or Overflow.
double parse_number(std::string_view text);

// Writes number_text(value) and one blank at the cursor.
void put_number(Console& con, double value);

}  // namespace vx
