// Exact decimal digits of doubles and nearest doubles of decimal digits, with
// a small unsigned big-integer type. Sizes stay below about 5,000 bits:
// nearest_double bounds the exponent, and its callers the digit count.
#include "console/numbers/number_exact.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "console/numbers/bit_cast.h"

namespace vx::exact {
namespace {

// Unsigned integer in base 2^32, least significant word first, no high zero words.
class BigNat {
 public:
  explicit BigNat(std::uint64_t v = 0) {
    while (v != 0) {
      w_.push_back(static_cast<std::uint32_t>(v));
      v >>= 32;
    }
  }

  bool is_zero() const { return w_.empty(); }

  // *this = *this * m + a.
  void mul_add(std::uint32_t m, std::uint32_t a) {
    std::uint64_t carry = a;
    for (auto& word : w_) {
      std::uint64_t t = std::uint64_t{word} * m + carry;
      word = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) w_.push_back(static_cast<std::uint32_t>(carry));
  }

  void mul_pow(std::uint32_t base, std::uint32_t chunk, int chunk_exp, long long n) {
    for (; n >= chunk_exp; n -= chunk_exp) mul_add(chunk, 0);
    std::uint32_t rest = 1;
    for (; n > 0; --n) rest *= base;
    mul_add(rest, 0);
  }
  void mul_pow10(long long n) { mul_pow(10, 1000000000u, 9, n); }
  void mul_pow5(long long n) { mul_pow(5, 1220703125u, 13, n); }

  void shift_left(long long bits) {
    if (is_zero() || bits == 0) return;
    const auto words = static_cast<std::size_t>(bits / 32);
    const int rest = static_cast<int>(bits % 32);
    if (rest != 0) {
      std::uint32_t carry = 0;
      for (auto& word : w_) {
        std::uint32_t next = word >> (32 - rest);
        word = (word << rest) | carry;
        carry = next;
      }
      if (carry != 0) w_.push_back(carry);
    }
    w_.insert(w_.begin(), words, 0);
  }

  void shift_right_one() {
    for (std::size_t i = 0; i < w_.size(); ++i) {
      w_[i] = (w_[i] >> 1) | (i + 1 < w_.size() ? w_[i + 1] << 31 : 0);
    }
    trim();
  }

  long long bit_length() const {
    if (is_zero()) return 0;
    return static_cast<long long>(w_.size() - 1) * 32 + std::bit_width(w_.back());
  }

  // Requires *this >= b.
  void subtract(const BigNat& b) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < w_.size(); ++i) {
      std::int64_t t = std::int64_t{w_[i]} - borrow - (i < b.w_.size() ? b.w_[i] : 0);
      borrow = t < 0 ? 1 : 0;
      w_[i] = static_cast<std::uint32_t>(t + (borrow << 32));
    }
    trim();
  }

  // Divides in place and gives the remainder.
  std::uint32_t divide_small(std::uint32_t d) {
    std::uint64_t rem = 0;
    for (auto it = w_.rbegin(); it != w_.rend(); ++it) {
      std::uint64_t t = (rem << 32) | *it;
      *it = static_cast<std::uint32_t>(t / d);
      rem = t % d;
    }
    trim();
    return static_cast<std::uint32_t>(rem);
  }

  std::string to_decimal() const {
    if (is_zero()) return "0";
    BigNat n = *this;
    std::vector<std::uint32_t> chunks;  // base 10^9, least significant first
    while (!n.is_zero()) chunks.push_back(n.divide_small(1000000000u));
    std::string out = std::to_string(chunks.back());
    for (auto it = chunks.rbegin() + 1; it != chunks.rend(); ++it) {
      std::string part = std::to_string(*it);
      out.append(9 - part.size(), '0');
      out += part;
    }
    return out;
  }

  friend int compare(const BigNat& a, const BigNat& b) {
    if (a.w_.size() != b.w_.size()) return a.w_.size() < b.w_.size() ? -1 : 1;
    for (std::size_t i = a.w_.size(); i-- > 0;) {
      if (a.w_[i] != b.w_[i]) return a.w_[i] < b.w_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  void trim() {
    while (!w_.empty() && w_.back() == 0) w_.pop_back();
  }
  std::vector<std::uint32_t> w_;
};

void drop_trailing_zeros(std::string& digits) {
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
}

// The quotient num / den, known to be below 2^57, and the remainder left in num.
std::uint64_t divide(BigNat& num, BigNat den) {
  constexpr int kTop = 56;
  den.shift_left(kTop);
  std::uint64_t q = 0;
  for (int i = kTop; i >= 0; --i) {
    if (compare(num, den) >= 0) {
      num.subtract(den);
      q |= std::uint64_t{1} << i;
    }
    den.shift_right_one();
  }
  return q;
}

constexpr int kMinExp2 = -1074;  // exponent of the smallest subnormal's one bit
constexpr int kMaxExp2 = 971;    // exponent of the largest double's lowest bit
constexpr std::uint64_t kHidden = std::uint64_t{1} << 52;

}  // namespace

char Decimal::digit_at(long long power) const {
  long long index = exp10 - power;
  if (index < 0 || index >= static_cast<long long>(digits.size())) return '0';
  return digits[static_cast<std::size_t>(index)];
}

Decimal exact_decimal(double value) {
  const auto bits = bit_cast<std::uint64_t>(value);
  Decimal out;
  out.negative = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  std::uint64_t mant = bits & (kHidden - 1);
  int exp2 = kMinExp2;
  if (biased != 0) {
    mant |= kHidden;
    exp2 = biased - 1075;
  }
  if (mant == 0) return Decimal{};

  BigNat n(mant);
  long long exp10_of_last = 0;
  if (exp2 >= 0) {
    n.shift_left(exp2);
  } else {
    // m * 2^-k = m * 5^k * 10^-k
    n.mul_pow5(-exp2);
    exp10_of_last = exp2;
  }
  out.digits = n.to_decimal();
  out.exp10 = static_cast<int>(static_cast<long long>(out.digits.size()) - 1 + exp10_of_last);
  drop_trailing_zeros(out.digits);
  return out;
}

Decimal cut_digits(Decimal x, long long keep) {
  if (keep >= static_cast<long long>(x.digits.size())) return x;
  const std::size_t kept = keep > 0 ? static_cast<std::size_t>(keep) : 0;
  // Only the first digit dropped counts. Keeping fewer than none drops zeros first.
  const bool up = keep >= 0 && x.digits[kept] >= '5';
  x.digits.resize(kept);
  if (up) {
    while (!x.digits.empty() && x.digits.back() == '9') x.digits.pop_back();
    if (x.digits.empty()) {
      x.digits.push_back('1');  // it is empty here
      x.exp10 += 1;
    } else {
      ++x.digits.back();
    }
  } else {
    drop_trailing_zeros(x.digits);
  }
  if (x.digits.empty()) x = Decimal{};
  return x;
}

Decimal cut_at_power(Decimal x, long long power) {
  if (x.is_zero()) return x;
  const long long keep = x.exp10 - power + 1;
  return cut_digits(std::move(x), keep);
}

Decimal sixteen_digits(double value) {
  // On the exact digits, "first dropped digit 5 or more" is round to nearest
  // with ties away from zero.
  return cut_digits(exact_decimal(value), 16);
}

std::optional<double> nearest_double(std::string_view digits, bool more, long long exp10) {
  // 10^310 is beyond the largest double; half the smallest subnormal is
  // about 2.47e-324, above every value below 10^-324.
  if (exp10 > 309) return std::nullopt;
  if (exp10 < -325) return 0.0;

  // value = n / d, both integers.
  BigNat n;
  for (char c : digits) n.mul_add(10, static_cast<std::uint32_t>(c - '0'));
  if (more) n.mul_add(10, 1);  // any digit below the last one given, non-zero
  const long long count = static_cast<long long>(digits.size()) + (more ? 1 : 0);
  const long long exp10_of_last = exp10 - (count - 1);
  BigNat d(1);
  if (exp10_of_last >= 0) {
    n.mul_pow10(exp10_of_last);
  } else {
    d.mul_pow10(-exp10_of_last);
  }

  // A quotient q0 = floor(n / (d * 2^e0)) with 55 or 56 bits: n/d lies in
  // [2^(b-1), 2^(b+1)), so e0 = b - 55 gives q0 in [2^54, 2^56). The bits
  // below the 53 kept (fewer for a subnormal) and the remainder decide the rounding.
  const long long b = n.bit_length() - d.bit_length();
  const long long e0 = b - 55;
  if (e0 < 0) {
    n.shift_left(-e0);
  } else {
    d.shift_left(e0);
  }
  const std::uint64_t q0 = divide(n, d);
  long long exp2 = std::max<long long>(e0 + std::bit_width(q0) - 53, kMinExp2);
  const long long drop = exp2 - e0;  // 2 or 3, more for a subnormal
  // Dropping 64 bits or more leaves less than half the smallest subnormal.
  if (drop >= 64) return 0.0;
  std::uint64_t q = q0 >> drop;
  const bool round_bit = ((q0 >> (drop - 1)) & 1) != 0;
  const bool sticky = (q0 & ((std::uint64_t{1} << (drop - 1)) - 1)) != 0 || !n.is_zero();
  if (round_bit && (sticky || (q & 1) != 0)) ++q;  // ties to even
  if (q == 2 * kHidden) {
    q = kHidden;
    ++exp2;
  }
  if (exp2 > kMaxExp2 || (exp2 == kMaxExp2 && q == 2 * kHidden - 1)) return std::nullopt;
  // q * 2^exp2 is a double, so ldexp is exact here.
  return std::ldexp(static_cast<double>(q), static_cast<int>(exp2));
}

}  // namespace vx::exact
