// Exact decimal arithmetic on digit strings, and the one rounding to double.
#include "cli/decimal_value.h"

#include <algorithm>
#include <vector>

#include "console/numbers/number_exact.h"

namespace vx::cli {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Drops leading and trailing zero digits; zero loses its sign.
DecimalValue normalized(DecimalValue v) {
  const std::size_t first = v.digits.find_first_not_of('0');
  if (first == std::string::npos) return {};
  const std::size_t last = v.digits.find_last_not_of('0');
  v.exp10 += static_cast<long long>(v.digits.size() - 1 - last);
  v.digits = v.digits.substr(first, last - first + 1);
  return v;
}

// Both magnitudes as digit strings of one length over the same last power
// of ten. Callers keep the exponents within the double range, so the zeros
// added stay a few hundred at most.
void aligned(const DecimalValue& a, const DecimalValue& b, std::string& x, std::string& y,
             long long& exp10) {
  exp10 = std::min(a.exp10, b.exp10);
  x = a.digits + std::string(static_cast<std::size_t>(a.exp10 - exp10), '0');
  y = b.digits + std::string(static_cast<std::size_t>(b.exp10 - exp10), '0');
  const std::size_t n = std::max(x.size(), y.size());
  x.insert(0, n - x.size(), '0');
  y.insert(0, n - y.size(), '0');
}

DecimalValue add_magnitudes(const DecimalValue& a, const DecimalValue& b, bool negative) {
  DecimalValue r;
  std::string x, y;
  aligned(a, b, x, y, r.exp10);
  r.digits.assign(x.size() + 1, '0');
  int carry = 0;
  for (std::size_t i = x.size(); i-- > 0;) {
    const int s = (x[i] - '0') + (y[i] - '0') + carry;
    r.digits[i + 1] = static_cast<char>('0' + s % 10);
    carry = s / 10;
  }
  r.digits[0] = static_cast<char>('0' + carry);
  r.negative = negative;
  return normalized(r);
}

// |a| - |b| for |a| >= |b|.
DecimalValue subtract_magnitudes(const DecimalValue& a, const DecimalValue& b, bool negative) {
  DecimalValue r;
  std::string x, y;
  aligned(a, b, x, y, r.exp10);
  r.digits = x;
  int borrow = 0;
  for (std::size_t i = x.size(); i-- > 0;) {
    int d = (x[i] - '0') - (y[i] - '0') - borrow;
    borrow = d < 0 ? 1 : 0;
    if (d < 0) d += 10;
    r.digits[i] = static_cast<char>('0' + d);
  }
  r.negative = negative;
  return normalized(r);
}

std::string times_small(const std::string& digits, std::uint32_t m) {
  std::string r(digits.size(), '0');
  std::uint64_t carry = 0;
  for (std::size_t i = digits.size(); i-- > 0;) {
    const std::uint64_t t = static_cast<std::uint64_t>(digits[i] - '0') * m + carry;
    r[i] = static_cast<char>('0' + t % 10);
    carry = t / 10;
  }
  std::string front;
  for (; carry != 0; carry /= 10) front.insert(front.begin(), static_cast<char>('0' + carry % 10));
  return front + r;
}

// Up to `limit` significant digits of n x 10^exp10 / den, cut (not rounded),
// with the power of ten of the first one, and whether anything non-zero was cut.
struct Quotient {
  std::string digits;
  long long first_exp10 = 0;
  bool more = false;
};

Quotient divide(const std::string& n, long long exp10, std::uint32_t den, std::size_t limit) {
  Quotient q;
  std::uint64_t rem = 0;
  long long power = exp10 + static_cast<long long>(n.size()) - 1;
  std::size_t i = 0;
  for (;; ++i, --power) {
    if (i >= n.size() && rem == 0) break;
    const std::uint64_t d = i < n.size() ? static_cast<std::uint64_t>(n[i] - '0') : 0;
    rem = rem * 10 + d;
    const std::uint64_t digit = rem / den;
    rem %= den;
    if (q.digits.empty() && digit == 0) continue;
    if (q.digits.empty()) q.first_exp10 = power;
    q.digits += static_cast<char>('0' + digit);
    if (q.digits.size() == limit) break;
  }
  q.more = rem != 0 || (i + 1 < n.size() && n.find_first_not_of('0', i + 1) != std::string::npos);
  return q;
}

// The digits of one unit more in the last place, carried.
Quotient next_up(Quotient q) {
  std::size_t i = q.digits.size();
  while (i > 0 && q.digits[i - 1] == '9') q.digits[--i] = '0';
  if (i == 0) {
    q.digits.insert(q.digits.begin(), '1');
    q.digits.pop_back();
    ++q.first_exp10;
  } else {
    ++q.digits[i - 1];
  }
  q.more = false;
  return q;
}

std::optional<double> nearest_of(const Quotient& q) {
  return exact::nearest_double(q.digits, q.more, q.first_exp10);
}

}  // namespace

std::optional<DecimalValue> read_plain_decimal(std::string_view text) {
  // An exponent beyond this puts any value far outside the double range.
  constexpr long long kExponentCap = 1'000'000'000'000'000;
  DecimalValue v;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) v.negative = text[i++] == '-';
  long long decimals = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (is_digit(text[i])) {
      v.digits += text[i];
      if (point) ++decimals;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (v.digits.empty()) return std::nullopt;
  long long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return std::nullopt;
    for (; i < text.size() && is_digit(text[i]); ++i) {
      exponent = std::min(exponent * 10 + (text[i] - '0'), kExponentCap);
    }
    if (negative) exponent = -exponent;
  }
  if (i != text.size()) return std::nullopt;
  v.exp10 = exponent - decimals;
  return normalized(v);
}

DecimalValue decimal_of(std::uint64_t n) {
  return normalized({false, std::to_string(n), 0});
}

DecimalValue decimal_of_double(double value) {
  const exact::Decimal d = exact::exact_decimal(value);
  DecimalValue v{d.negative, d.digits, d.exp10 - static_cast<long long>(d.digits.size()) + 1};
  return normalized(v);
}

int compare_magnitude(const DecimalValue& a, const DecimalValue& b) {
  if (a.is_zero() || b.is_zero()) return static_cast<int>(!a.is_zero()) - !b.is_zero();
  const long long ta = a.exp10 + static_cast<long long>(a.digits.size());
  const long long tb = b.exp10 + static_cast<long long>(b.digits.size());
  if (ta != tb) return ta < tb ? -1 : 1;
  // Same leading power: the digits compare as texts, shorter ones padded with zeros.
  const int c = a.digits.compare(b.digits);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int compare(const DecimalValue& a, const DecimalValue& b) {
  if (a.negative != b.negative) return a.negative ? -1 : 1;
  const int m = compare_magnitude(a, b);
  return a.negative ? -m : m;
}

DecimalValue operator+(const DecimalValue& a, const DecimalValue& b) {
  if (a.is_zero()) return b;
  if (b.is_zero()) return a;
  if (a.negative == b.negative) return add_magnitudes(a, b, a.negative);
  const int m = compare_magnitude(a, b);
  if (m == 0) return {};
  return m > 0 ? subtract_magnitudes(a, b, a.negative) : subtract_magnitudes(b, a, b.negative);
}

DecimalValue operator-(const DecimalValue& a, const DecimalValue& b) {
  DecimalValue minus_b = b;
  if (!minus_b.is_zero()) minus_b.negative = !minus_b.negative;
  return a + minus_b;
}

DecimalValue operator*(const DecimalValue& a, const DecimalValue& b) {
  if (a.is_zero() || b.is_zero()) return {};
  std::vector<unsigned> acc(a.digits.size() + b.digits.size(), 0);
  for (std::size_t i = a.digits.size(); i-- > 0;) {
    for (std::size_t j = b.digits.size(); j-- > 0;) {
      acc[i + j + 1] += static_cast<unsigned>((a.digits[i] - '0') * (b.digits[j] - '0'));
    }
  }
  for (std::size_t k = acc.size(); k-- > 1;) {
    acc[k - 1] += acc[k] / 10;
    acc[k] %= 10;
  }
  DecimalValue r{a.negative != b.negative, std::string(acc.size(), '0'), a.exp10 + b.exp10};
  for (std::size_t k = 0; k < acc.size(); ++k) r.digits[k] = static_cast<char>('0' + acc[k]);
  return normalized(r);
}

std::optional<double> nearest_double(const DecimalValue& value, Ratio ratio) {
  if (value.is_zero()) return 0.0;
  const std::string n = ratio.num == 1 ? value.digits : times_small(value.digits, ratio.num);
  // A few digits settle almost every value: when the number cut there and
  // the number one unit above round to the same double, so does every value
  // between them. Otherwise enough digits to decide any halfway case.
  Quotient q = divide(n, value.exp10, ratio.den, 24);
  std::optional<double> v = nearest_of(q);
  if (q.more && v) {
    const std::optional<double> above = nearest_of(next_up(q));
    if (!above || *above != *v) {
      q = divide(n, value.exp10, ratio.den, exact::kDecisiveDigits + 1);
      v = nearest_of(q);
    }
  }
  if (v && value.negative) *v = -*v;
  return v;
}

}  // namespace vx::cli
