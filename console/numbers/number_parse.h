// The text form of numbers for entry: parse_number reads the number a field's
// text begins with. Nothing here depends on the C locale, the floating-point
// rounding mode or strtod.
#pragma once

#include <stdexcept>
#include <string_view>

namespace vx {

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

// The number at the start of text: "3 .2 3" -> 3.23, "&HFFFF" -> -1, "" -> 0.
// Skips blanks, tabs and line feeds before the number, and carriage returns
// too inside the decimal form; the "&" forms take no blanks. Reads only what
// can continue the number, then one type mark (#, !, %, &, @) if there is
// one; the rest is ignored. The "&H"/"&O"/"&" forms are read only where the
// text (after the blanks) begins with "&": they take no sign, and a sign
// followed by "&" is a number without digits ("-&H10" -> 0). The result is
// the nearest double, never a negative zero.
// Throws Overflow when the nearest double is the largest one or beyond, or
// when "&" digits need more than 32 bits; TypeMismatch for a type mark the
// number does not fit.
double parse_number(std::string_view text);

}  // namespace vx
