// parse_number: the number at the start of a field's text, with its type
// mark, converted to the nearest double.
#include "console/numbers/number_parse.h"

#include <cstdint>
#include <optional>
#include <string>

#include "console/numbers/decimal.h"

namespace vx {
namespace {

bool is_leading_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}
bool is_inner_blank(char c) {
  return is_leading_blank(c) || c == '\r';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

int radix_digit(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads the text from the front and never past its end.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}
  // The current character, or '\0' at the end, which nothing accepts.
  char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  void advance() { ++pos_; }
  void skip(bool (*blank)(char)) {
    while (pos_ < text_.size() && blank(text_[pos_])) ++pos_;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// How the number was written, which decides the type marks it fits.
struct Written {
  bool point = false;
  bool exponent = false;
  long long decimals = 0;
};

// After "&": "H" and hexadecimal digits, or "O" (or nothing) and octal ones.
double read_radix(Reader& in) {
  unsigned base = 8;
  const char c = in.peek();
  if (c == 'H' || c == 'h') {
    base = 16;
    in.advance();
  } else if (c == 'O' || c == 'o') {
    in.advance();
  }
  std::uint64_t v = 0;
  for (int digit = radix_digit(in.peek()); digit >= 0 && static_cast<unsigned>(digit) < base;
       digit = radix_digit(in.peek())) {
    v = v * base + static_cast<unsigned>(digit);
    if (v > 0xFFFFFFFFu) throw Overflow();
    in.advance();
  }
  // Two's complement in the smallest of 16 and 32 bits that holds the digits.
  if (v <= 0xFFFFu) return static_cast<std::int16_t>(v);
  return static_cast<std::int32_t>(v);
}

// Digits, one ".", an exponent; blanks between them are skipped. Gives the magnitude.
double read_decimal(Reader& in, Written& written) {
  // An exponent beyond this decides the outcome on its own.
  constexpr long long kExponentCap = 1'000'000'000'000'000;

  std::string digits;               // significant digits, at most kDecisiveDigits of them
  bool more = false;                // non-zero digits dropped after those
  long long integer_digits = 0;     // significant digits before the point
  long long zeros_after_point = 0;  // zeros between the point and the first significant digit
  for (;;) {
    const char c = in.peek();
    if (is_digit(c)) {
      if (digits.empty() && c == '0') {
        if (written.point) ++zeros_after_point;
      } else {
        if (!written.point) ++integer_digits;
        if (digits.size() < kDecisiveDigits) {
          digits += c;
        } else if (c != '0') {
          more = true;
        }
      }
      if (written.point) ++written.decimals;
    } else if (c == '.' && !written.point) {
      written.point = true;
    } else {
      break;
    }
    in.advance();
    in.skip(is_inner_blank);
  }

  long long exponent = 0;
  const char e = in.peek();
  if (e == 'E' || e == 'e' || e == 'D' || e == 'd') {
    written.exponent = true;
    in.advance();
    in.skip(is_inner_blank);
    bool negative = false;
    if (in.peek() == '+' || in.peek() == '-') {
      negative = in.peek() == '-';
      in.advance();
      in.skip(is_inner_blank);
    }
    while (is_digit(in.peek())) {
      if (exponent < kExponentCap) exponent = exponent * 10 + (in.peek() - '0');
      in.advance();
      in.skip(is_inner_blank);
    }
    if (negative) exponent = -exponent;
  }

  if (digits.empty()) return 0.0;
  // A 1 below the digits kept stands for the non-zero ones dropped.
  if (more) digits += '1';
  const long long lead = integer_digits > 0 ? integer_digits - 1 : -(zeros_after_point + 1);
  const long long last = lead + exponent - static_cast<long long>(digits.size() - 1);
  const std::optional<double> v = nearest_double(Decimal(false, digits, last));
  if (!v) throw Overflow();
  return *v;
}

void check_type_mark(char mark, double value, const Written& written) {
  const bool whole = !written.point && !written.exponent;
  bool fits = true;
  switch (mark) {
    case '%':
      fits = whole && value >= -32768.0 && value <= 32767.0;
      break;
    case '&':
      fits = whole && value >= -2147483648.0 && value <= 2147483647.0;
      break;
    case '@':
      fits = !written.exponent && written.decimals <= 4;
      break;
    default:  // "#" and "!" fit every number; anything else is no mark
      break;
  }
  if (!fits) throw TypeMismatch();
}

}  // namespace

double parse_number(std::string_view text) {
  Reader in(text);
  in.skip(is_leading_blank);
  Written written;
  double value = 0;
  if (in.peek() == '&') {
    // The "&" forms only at the very start: they take no sign.
    in.advance();
    value = read_radix(in);
  } else {
    bool negative = false;
    if (in.peek() == '+' || in.peek() == '-') {
      negative = in.peek() == '-';
      in.advance();
      in.skip(is_inner_blank);
    }
    // After a sign an "&" is no digit: "-&H10" is a sign alone, 0.
    value = read_decimal(in, written);
    if (negative) value = -value;
  }
  if (value == 0) value = 0;  // never a negative zero
  check_type_mark(in.peek(), value, written);
  return value;
}

}  // namespace vx
