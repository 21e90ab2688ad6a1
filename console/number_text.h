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
// Negative zero gives " 0"; infinities " OVERFLOW" and "-OVERFLOW"; NaN " NAN".
std::string number_text(double value);

// The value laid out by a picture of "#" with an optional "." and decimals;
// other text around the picture is literal: 2.675 in "###.##" -> "  2.68".
// The first run of "#" (or ".#") is the picture; any later "#" is literal.
// Too wide by 1 to 4: "%" and the full value ("%1234.50"); wider: "%", sign,
// the pictured places and an exponent (123456789 in "##.##" -> "% 1.23D+08";
// the exponent 123 shows as "D+%3").
// A value that rounds to zero shows no "-". Infinities stand as "%OVERFLOW"
// and "%-OVERFLOW", NaN as "%NAN". Text without any "#" comes back as it is.
std::string format_picture(double value, std::string_view picture);

// The number at the start of text: "3 .2 3" -> 3.23, "&HFFFF" -> -1, "" -> 0.
// Skips blanks, tabs and line feeds before the number, and carriage returns
// too inside the decimal form; the "&" forms take no blanks. Reads only what
// can continue the number, then one type mark (#, !, %, &, @) if there is
// one; the rest is ignored. A sign may stand before "&H"/"&O"/"&"
// and negates the 16- or 32-bit value read ("-&H10" -> -16). The result is
// the nearest double, never a negative zero.
// Throws Overflow when the nearest double is the largest one or beyond, or
// when "&" digits need more than 32 bits; TypeMismatch for a type mark the
// number does not fit.
double parse_number(std::string_view text);

// Writes number_text(value) and one blank at the cursor.
void put_number(Console& con, double value);

}  // namespace vx
