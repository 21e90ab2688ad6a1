// number_text and format_picture, laid out from the exact decimal digits of
// the value.
#include "console/numbers/number_format.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "console/numbers/decimal.h"

namespace vx {
namespace {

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
std::string exponent_field(const Decimal& sixteen, const Picture& p) {
  // The sign takes the first of the width's places.
  long long places = std::max<long long>(p.width - 1, 0);
  long long significant = places + p.decimals;
  if (significant == 0) {
    // A lone "#" would leave no place for any digit; show one anyway.
    places = 1;
    significant = 1;
  }
  const Decimal y = cut_digits(sixteen, significant);
  std::string out = "%";
  out += y.is_negative() ? '-' : ' ';
  for (long long i = 0; i < places; ++i) out += y.digit_at(y.first_power() - i);
  if (p.point) {
    out += '.';
    for (long long i = places; i < significant; ++i) out += y.digit_at(y.first_power() - i);
  }
  // The first digit stands at 10^(places-1) in the mantissa shown.
  const long long exponent = y.first_power() - (places - 1);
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

  const Decimal sixteen = sixteen_digits(value);
  const Decimal x = cut_at_power(sixteen, -p.decimals);
  // A value that rounds to zero has no sign (zero never has one).
  std::string head = x.is_negative() ? "-" : "";
  const bool has_integer_digit = !x.is_zero() && x.first_power() >= 0;
  if (has_integer_digit) {
    for (long long power = x.first_power(); power >= 0; --power) head += x.digit_at(power);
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

}  // namespace

std::string number_text(double value) {
  if (std::isnan(value)) return " NAN";
  if (std::isinf(value)) return value > 0 ? " OVERFLOW" : "-OVERFLOW";

  const Decimal x = cut_digits(sixteen_digits(value), 15);
  if (x.is_zero()) return " 0";
  std::string out(1, x.is_negative() ? '-' : ' ');
  const std::string& significant = x.digits();
  const auto n = static_cast<long long>(significant.size());
  const long long last = x.last_power();
  const long long integer_digits = n + last;
  if (std::llabs(last) > 15 || integer_digits > 15) {
    out += significant[0];
    if (n > 1) {
      out += '.';
      out.append(significant, 1);
    }
    out += 'D';
    out += exponent_sign(x.first_power());
    std::string digits = exponent_digits(x.first_power());
    if (digits.size() < 2) digits.insert(0, 1, '0');
    out += digits;
  } else if (integer_digits <= 0) {
    out += '.';
    out.append(static_cast<std::size_t>(-integer_digits), '0');
    out += significant;
  } else if (last >= 0) {
    out += significant;
    out.append(static_cast<std::size_t>(last), '0');
  } else {
    const auto split = static_cast<std::size_t>(integer_digits);
    out.append(significant, 0, split);
    out += '.';
    out.append(significant, split);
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

}  // namespace vx
