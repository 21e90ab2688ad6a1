// Decimal arithmetic on digit strings, the cutting rule of the text forms,
// and the one rounding to a double through an exact binary quotient.
#include "console/numbers/decimal.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "console/numbers/bit_cast.h"
#include "console/numbers/natural.h"

namespace vx {
namespace {

using detail::Natural;

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

constexpr int kMinExp2 = -1074;  // exponent of the smallest subnormal's one bit
constexpr int kMaxExp2 = 971;    // exponent of the largest double's lowest bit
constexpr std::uint64_t kHidden = std::uint64_t{1} << 52;

// Beyond these powers of ten of the first digit a value is no double: from
// 10^310 on it is above the largest, below 10^-325 under half the smallest
// subnormal (about 2.47e-324).
constexpr long long kAboveDoubles = 309;
constexpr long long kBelowDoubles = -325;

double signed_zero(bool negative) {
  return negative ? -0.0 : 0.0;
}

// The double nearest to n / d x 10^power (n and d not zero), ties to even.
std::optional<double> nearest_fraction(Natural n, Natural d, long long power, bool negative) {
  if (power >= 0) {
    n.mul_pow10(power);
  } else {
    d.mul_pow10(-power);
  }
  // n / d lies in [2^(b-1), 2^(b+1)): scaled by 2^-e0 its whole part q0 has
  // 63 or 64 bits. The bits below the 53 kept (fewer for a subnormal) and
  // the remainder decide the rounding.
  const long long b = n.bit_length() - d.bit_length();
  const long long e0 = b - 63;
  if (e0 < 0) {
    n.shift_left(-e0);
  } else {
    d.shift_left(e0);
  }
  const std::uint64_t q0 = detail::divide_below_2_64(n, d);  // n keeps the remainder
  long long exp2 = std::max<long long>(e0 + std::bit_width(q0) - 53, kMinExp2);
  const long long drop = exp2 - e0;  // 10 or 11, more for a subnormal
  // q0 < 2^64 <= 2^(drop-1): less than half the smallest subnormal.
  if (drop > 64) return signed_zero(negative);
  std::uint64_t q = drop == 64 ? 0 : q0 >> drop;
  const std::uint64_t half = std::uint64_t{1} << (drop - 1);
  const std::uint64_t below = q0 & ((half << 1) - 1);  // all of q0 when drop is 64
  const bool round_bit = (below & half) != 0;
  const bool sticky = (below & (half - 1)) != 0 || !n.is_zero();
  if (round_bit && (sticky || (q & 1) != 0)) ++q;
  if (q == 2 * kHidden) {
    q = kHidden;
    ++exp2;
  }
  // The largest double counts as too large, as parse_number's overflow has it.
  if (exp2 > kMaxExp2 || (exp2 == kMaxExp2 && q == 2 * kHidden - 1)) return std::nullopt;
  std::uint64_t bits = q;  // a subnormal: exponent field 0
  if (q >= kHidden) bits = static_cast<std::uint64_t>(exp2 + 1075) << 52 | (q - kHidden);
  if (negative) bits |= std::uint64_t{1} << 63;
  return bit_cast<double>(bits);
}

// The first `limit` digits, and a 1 one place further down when non-zero
// digits were dropped: a number strictly between the cut one and the next,
// which rounds as the whole did when no halfway point lies in between.
std::string_view decisive_digits(const Decimal& x, std::size_t limit, std::string& buffer,
                                 long long& last_power) {
  last_power = x.last_power();
  if (x.digits().size() <= limit) return x.digits();
  buffer.assign(x.digits(), 0, limit);
  buffer += '1';
  last_power = x.first_power() - static_cast<long long>(limit);
  return buffer;
}

Decimal add_magnitudes(const Decimal& a, const Decimal& b, bool negative) {
  const long long low = std::min(a.last_power(), b.last_power());
  const long long high = std::max(a.first_power(), b.first_power());
  // digits[k] stands at 10^(high + 1 - k): one place for the carry.
  std::string digits(static_cast<std::size_t>(high - low + 2), '0');
  int carry = 0;
  for (long long p = low; p <= high; ++p) {
    const int s = (a.digit_at(p) - '0') + (b.digit_at(p) - '0') + carry;
    digits[static_cast<std::size_t>(high + 1 - p)] = static_cast<char>('0' + s % 10);
    carry = s / 10;
  }
  digits[0] = static_cast<char>('0' + carry);
  return Decimal(negative, digits, low);
}

// |a| - |b| for |a| > |b|.
Decimal subtract_magnitudes(const Decimal& a, const Decimal& b, bool negative) {
  const long long low = std::min(a.last_power(), b.last_power());
  const long long high = a.first_power();
  std::string digits(static_cast<std::size_t>(high - low + 1), '0');
  int borrow = 0;
  for (long long p = low; p <= high; ++p) {
    int d = (a.digit_at(p) - '0') - (b.digit_at(p) - '0') - borrow;
    borrow = d < 0 ? 1 : 0;
    if (d < 0) d += 10;
    digits[static_cast<std::size_t>(high - p)] = static_cast<char>('0' + d);
  }
  return Decimal(negative, digits, low);
}

}  // namespace

Decimal::Decimal(std::uint64_t n) : Decimal(false, std::to_string(n), 0) {}

Decimal::Decimal(bool negative, std::string_view digits, long long last_power) {
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return;
  const std::size_t last = digits.find_last_not_of('0');
  negative_ = negative;
  digits_.assign(digits, first, last - first + 1);
  last_power_ = last_power + static_cast<long long>(digits.size() - 1 - last);
}

Decimal Decimal::of_double(double value) {
  const auto bits = bit_cast<std::uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t mant = bits & (kHidden - 1);
  int exp2 = kMinExp2;
  if (biased != 0) {
    mant |= kHidden;
    exp2 = biased - 1075;
  }
  if (mant == 0) return {};
  Natural n(mant);
  long long last_power = 0;
  if (exp2 >= 0) {
    n.shift_left(exp2);
  } else {
    // m * 2^-k = m * 5^k * 10^-k
    n.mul_pow5(-exp2);
    last_power = exp2;
  }
  return Decimal(negative, n.to_decimal(), last_power);
}

std::optional<Decimal> Decimal::read(std::string_view text) {
  constexpr long long kExponentCap = 1'000'000'000'000'000;
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::string digits;
  long long decimals = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (is_digit(text[i])) {
      digits += text[i];
      if (point) ++decimals;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits.empty()) return std::nullopt;
  long long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negative_exponent = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      negative_exponent = text[i++] == '-';
    }
    if (i == text.size()) return std::nullopt;
    for (; i < text.size() && is_digit(text[i]); ++i) {
      exponent = std::min(exponent * 10 + (text[i] - '0'), kExponentCap);
    }
    if (negative_exponent) exponent = -exponent;
  }
  if (i != text.size()) return std::nullopt;
  return Decimal(negative, digits, exponent - decimals);
}

char Decimal::digit_at(long long power) const {
  if (is_zero() || power < last_power_ || power > first_power()) return '0';
  return digits_[static_cast<std::size_t>(first_power() - power)];
}

Decimal Decimal::magnitude() const {
  Decimal m = *this;
  m.negative_ = false;
  return m;
}

Decimal Decimal::operator-() const {
  Decimal m = *this;
  m.negative_ = !is_zero() && !negative_;
  return m;
}

std::strong_ordering compare_magnitude(const Decimal& a, const Decimal& b) {
  if (a.is_zero() || b.is_zero()) return !a.is_zero() <=> !b.is_zero();
  if (a.first_power() != b.first_power()) return a.first_power() <=> b.first_power();
  // The same first power: the digits compare as texts, a shorter one as if
  // padded with zeros.
  return a.digits().compare(b.digits()) <=> 0;
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
  if (a.negative_ != b.negative_) return b.negative_ <=> a.negative_;
  const std::strong_ordering m = compare_magnitude(a, b);
  return a.negative_ ? 0 <=> m : m;
}

Decimal operator+(const Decimal& a, const Decimal& b) {
  if (a.is_zero()) return b;
  if (b.is_zero()) return a;
  if (a.negative_ == b.negative_) return add_magnitudes(a, b, a.negative_);
  const std::strong_ordering m = compare_magnitude(a, b);
  if (m == 0) return {};
  return m > 0 ? subtract_magnitudes(a, b, a.negative_) : subtract_magnitudes(b, a, b.negative_);
}

Decimal operator-(const Decimal& a, const Decimal& b) {
  return a + -b;
}

Decimal operator*(const Decimal& a, const Decimal& b) {
  if (a.is_zero() || b.is_zero()) return {};
  const std::string& x = a.digits_;
  const std::string& y = b.digits_;
  std::vector<std::uint32_t> acc(x.size() + y.size(), 0);
  for (std::size_t i = x.size(); i-- > 0;) {
    for (std::size_t j = y.size(); j-- > 0;) {
      acc[i + j + 1] += static_cast<std::uint32_t>((x[i] - '0') * (y[j] - '0'));
    }
  }
  for (std::size_t k = acc.size(); k-- > 1;) {
    acc[k - 1] += acc[k] / 10;
    acc[k] %= 10;
  }
  std::string digits(acc.size(), '0');
  for (std::size_t k = 0; k < acc.size(); ++k) digits[k] = static_cast<char>('0' + acc[k]);
  return Decimal(a.negative_ != b.negative_, digits, a.last_power_ + b.last_power_);
}

Decimal cut_digits(const Decimal& x, long long keep) {
  const auto size = static_cast<long long>(x.digits().size());
  if (keep >= size) return x;
  const std::size_t kept = keep > 0 ? static_cast<std::size_t>(keep) : 0;
  // Only the first digit dropped counts. Keeping fewer than none drops zeros first.
  const bool up = keep >= 0 && x.digits()[kept] >= '5';
  std::string digits = x.digits().substr(0, kept);
  long long last_power = x.first_power() - static_cast<long long>(kept) + 1;
  if (up) {
    for (; !digits.empty() && digits.back() == '9'; ++last_power) digits.pop_back();
    if (digits.empty()) {
      digits = "1";
    } else {
      ++digits.back();
    }
  }
  return Decimal(x.is_negative(), digits, last_power);
}

Decimal cut_at_power(const Decimal& x, long long power) {
  if (x.is_zero()) return x;
  return cut_digits(x, x.first_power() - power + 1);
}

Decimal sixteen_digits(double value) {
  // On the exact digits, "first dropped digit 5 or more" is round to nearest
  // with ties away from zero.
  return cut_digits(Decimal::of_double(value), 16);
}

std::optional<double> nearest_double(const Decimal& x) {
  if (x.is_zero()) return 0.0;
  if (x.first_power() > kAboveDoubles) return std::nullopt;
  if (x.first_power() < kBelowDoubles) return signed_zero(x.is_negative());
  std::string buffer;
  long long last_power = 0;
  const std::string_view digits = decisive_digits(x, kDecisiveDigits, buffer, last_power);
  return nearest_fraction(Natural::of_digits(digits), Natural(1), last_power, x.is_negative());
}

std::optional<double> nearest_quotient(const Decimal& n, const Decimal& d) {
  if (d.is_zero()) return std::nullopt;
  if (n.is_zero()) return 0.0;
  const bool negative = n.is_negative() != d.is_negative();
  // n / d lies between 10^(power - 1) and 10^(power + 1).
  const long long power = n.first_power() - d.first_power();
  if (power > kAboveDoubles) return std::nullopt;
  if (power < kBelowDoubles) return signed_zero(negative);
  // A halfway point times d has at most kDecisiveDigits plus d's digits, so
  // n's digits past those can only count as not zero.
  std::string buffer;
  long long last_power = 0;
  const std::string_view digits =
      decisive_digits(n, kDecisiveDigits + d.digits().size() + 1, buffer, last_power);
  return nearest_fraction(Natural::of_digits(digits), Natural::of_digits(d.digits()),
                          last_power - d.last_power(), negative);
}

std::string decimal_text(const Decimal& value, Exponent exponent) {
  if (value.is_zero()) return "0";
  const std::string& digits = value.digits();
  const long long first = value.first_power(), last = value.last_power();
  std::string text = value.is_negative() ? "-" : "";
  if (exponent == Exponent::FAR && (first >= 21 || first <= -7)) {
    text += digits[0];
    if (digits.size() > 1) text += "." + digits.substr(1);
    const long long e = first < 0 ? -first : first;
    text += first < 0 ? "e-" : "e+";
    if (e < 10) text += '0';
    return text + std::to_string(e);
  }
  if (first < 0)
    return text + "0." + std::string(static_cast<std::size_t>(-first - 1), '0') + digits;
  if (last >= 0) return text + digits + std::string(static_cast<std::size_t>(last), '0');
  const auto whole = static_cast<std::size_t>(first + 1);
  return text + digits.substr(0, whole) + "." + digits.substr(whole);
}

}  // namespace vx
