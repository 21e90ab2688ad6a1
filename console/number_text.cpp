// The text forms of numbers: number_text, format_picture, parse_number and
// put_number, laid out from the exact decimal digits in number_exact.
#include "console/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "console/console.h"
#include "console/number_exact.h"

namespace vx {
namespace {

// ---- number_text and format_picture ----

std::string exponent_digits(long long exponent) {
  return std::to_string(std::llabs(exponent));
}

char exponent_sign(long long exponent) {
  return exponent < 0 ? '-' : '+';
}

// A run of "#", optionally "." and more "#". A "." not followed by "#" is text.
struct Picture {
  std::size_t begin = 0;
  std::size_t end = 0;
  long long width = 0;  // "#" before the point
  bool point = false;
  long long decimals = 0;  // "#" after the point
};

std::optional<Picture> find_picture(std::string_view text) {
  auto point_at = [&](std::size_t i) {
    return i + 1 < text.size() && text[i] == '.' && text[i + 1] == '#';
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '#' && !point_at(i)) continue;
    Picture p;
    p.begin = i;
    std::size_t j = i;
    for (; j < text.size() && text[j] == '#'; ++j) ++p.width;
    if (point_at(j)) {
      p.point = true;
      for (++j; j < text.size() && text[j] == '#'; ++j) ++p.decimals;
    }
    p.end = j;
    return p;
  }
  return std::nullopt;
}

// The overflow form for values too wide even for "%" and the full value:
// the picture's own places filled with significant digits and an exponent.
std::string exponent_field(const exact::Decimal& sixteen, const Picture& p) {
  // The sign takes the first of the width's places.
  long long places = std::max<long long>(p.width - 1, 0);
  long long significant = places + p.decimals;
  if (significant == 0) {
    // A lone "#" would leave no place for any digit; show one anyway.
    places = 1;
    significant = 1;
  }
  const exact::Decimal y = exact::cut_digits(sixteen, significant);
  std::string out = "%";
  out += y.negative ? '-' : ' ';
  for (long long i = 0; i < places; ++i) out += y.digit_at(y.exp10 - i);
  if (p.point) {
    out += '.';
    for (long long i = places; i < significant; ++i) out += y.digit_at(y.exp10 - i);
  }
  // The first digit stands at 10^(places-1) in the mantissa shown.
  const long long exponent = y.exp10 - (places - 1);
  out += 'D';
  out += exponent_sign(exponent);
  std::string digits = exponent_digits(exponent);
  if (digits.size() < 2) digits.insert(0, 1, '0');
  // Two places only: a three-digit exponent shows "%" for its leading digits.
  if (digits.size() > 2) digits = "%" + digits.substr(digits.size() - 1);
  return out + digits;
}

std::string format_field(double value, const Picture& p) {
  if (std::isnan(value)) return "%NAN";
  if (std::isinf(value)) return value > 0 ? "%OVERFLOW" : "%-OVERFLOW";

  const exact::Decimal sixteen = exact::sixteen_digits(value);
  const exact::Decimal x = exact::cut_at_power(sixteen, -p.decimals);
  // A value that rounds to zero has no sign (cut_digits clears it).
  std::string head = x.negative ? "-" : "";
  const bool has_integer_digit = !x.is_zero() && x.exp10 >= 0;
  if (has_integer_digit) {
    for (long long power = x.exp10; power >= 0; --power) head += x.digit_at(power);
  }
  std::string tail;
  if (p.point) {
    tail = ".";
    for (long long power = -1; power >= -p.decimals; --power) tail += x.digit_at(power);
  }

  const auto used = static_cast<long long>(head.size());
  if (used <= p.width) {
    if (!has_integer_digit && used < p.width) head += '0';
    return std::string(static_cast<std::size_t>(p.width) - head.size(), ' ') + head + tail;
  }
  if (used - p.width <= 4) return "%" + head + tail;
  return exponent_field(sixteen, p);
}

// ---- parse_number ----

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
        if (digits.size() < exact::kDecisiveDigits) {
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
  const long long lead = integer_digits > 0 ? integer_digits - 1 : -(zeros_after_point + 1);
  const std::optional<double> v = exact::nearest_double(digits, more, lead + exponent);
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

std::string number_text(double value) {
  if (std::isnan(value)) return " NAN";
  if (std::isinf(value)) return value > 0 ? " OVERFLOW" : "-OVERFLOW";

  const exact::Decimal x = exact::cut_digits(exact::sixteen_digits(value), 15);
  if (x.is_zero()) return " 0";
  std::string out(1, x.negative ? '-' : ' ');
  const auto n = static_cast<long long>(x.digits.size());
  const long long last = x.exp10 - (n - 1);  // power of ten of the last digit
  const long long integer_digits = n + last;
  if (std::llabs(last) > 15 || integer_digits > 15) {
    out += x.digits[0];
    if (n > 1) {
      out += '.';
      out.append(x.digits, 1);
    }
    out += 'D';
    out += exponent_sign(x.exp10);
    std::string digits = exponent_digits(x.exp10);
    if (digits.size() < 2) digits.insert(0, 1, '0');
    out += digits;
  } else if (integer_digits <= 0) {
    out += '.';
    out.append(static_cast<std::size_t>(-integer_digits), '0');
    out += x.digits;
  } else if (last >= 0) {
    out += x.digits;
    out.append(static_cast<std::size_t>(last), '0');
  } else {
    const auto split = static_cast<std::size_t>(integer_digits);
    out.append(x.digits, 0, split);
    out += '.';
    out.append(x.digits, split);
  }
  return out;
}

std::string format_picture(double value, std::string_view picture) {
  const std::optional<Picture> p = find_picture(picture);
  if (!p) return std::string(picture);
  std::string out(picture.substr(0, p->begin));
  out += format_field(value, *p);
  out += picture.substr(p->end);
  return out;
}

double parse_number(std::string_view text) {
  Reader in(text);
  in.skip(is_leading_blank);
  bool negative = false;
  if (in.peek() == '+' || in.peek() == '-') {
    negative = in.peek() == '-';
    in.advance();
    in.skip(is_inner_blank);
  }
  Written written;
  double value = 0;
  if (in.peek() == '&') {
    in.advance();
    value = read_radix(in);
  } else {
    value = read_decimal(in, written);
  }
  if (negative) value = -value;
  if (value == 0) value = 0;  // never a negative zero
  check_type_mark(in.peek(), value, written);
  return value;
}

void put_number(Console& con, double value) {
  con.put_text(number_text(value) + " ");
}

}  // namespace vx
