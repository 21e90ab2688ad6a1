// The arithmetic of Natural: schoolbook, with 32x32->64-bit partial products.
#include "console/numbers/natural.h"

#include <bit>

namespace vx::detail {

Natural::Natural(std::uint64_t v) {
  while (v != 0) {
    w_.push_back(static_cast<std::uint32_t>(v));
    v >>= 32;
  }
}

Natural Natural::of_digits(std::string_view digits) {
  Natural n;
  n.w_.reserve(digits.size() / 9 + 1);
  // Nine digits at a time: 10^9 < 2^32.
  std::size_t i = 0;
  const std::size_t head = digits.size() % 9;
  for (std::size_t end = head; i < digits.size(); end = i + 9) {
    std::uint32_t chunk = 0, scale = 1;
    for (; i < end; ++i) {
      chunk = chunk * 10 + static_cast<std::uint32_t>(digits[i] - '0');
      scale *= 10;
    }
    n.mul_add(scale, chunk);
  }
  return n;
}

long long Natural::bit_length() const {
  if (is_zero()) return 0;
  return static_cast<long long>(w_.size() - 1) * 32 + std::bit_width(w_.back());
}

void Natural::mul_add(std::uint32_t m, std::uint32_t a) {
  std::uint64_t carry = a;
  for (auto& word : w_) {
    const std::uint64_t t = std::uint64_t{word} * m + carry;
    word = static_cast<std::uint32_t>(t);
    carry = t >> 32;
  }
  if (carry != 0) w_.push_back(static_cast<std::uint32_t>(carry));
}

namespace {

// base^n in chunks of chunk = base^chunk_exp, the largest power within 32 bits.
void mul_pow(Natural& x, std::uint32_t base, std::uint32_t chunk, int chunk_exp, long long n) {
  for (; n >= chunk_exp; n -= chunk_exp) x.mul_add(chunk, 0);
  std::uint32_t rest = 1;
  for (; n > 0; --n) rest *= base;
  if (rest != 1) x.mul_add(rest, 0);
}

}  // namespace

void Natural::mul_pow10(long long n) {
  mul_pow(*this, 10, 1000000000u, 9, n);
}

void Natural::mul_pow5(long long n) {
  mul_pow(*this, 5, 1220703125u, 13, n);
}

void Natural::shift_left(long long bits) {
  if (is_zero() || bits == 0) return;
  const auto words = static_cast<std::size_t>(bits / 32);
  const int rest = static_cast<int>(bits % 32);
  if (rest != 0) {
    std::uint32_t carry = 0;
    for (auto& word : w_) {
      const std::uint32_t next = word >> (32 - rest);
      word = (word << rest) | carry;
      carry = next;
    }
    if (carry != 0) w_.push_back(carry);
  }
  w_.insert(w_.begin(), words, 0);
}

void Natural::shift_right_one() {
  for (std::size_t i = 0; i < w_.size(); ++i) {
    w_[i] = (w_[i] >> 1) | (i + 1 < w_.size() ? w_[i + 1] << 31 : 0);
  }
  trim();
}

void Natural::subtract(const Natural& b) {
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < w_.size(); ++i) {
    const std::int64_t t = std::int64_t{w_[i]} - borrow - (i < b.w_.size() ? b.w_[i] : 0);
    borrow = t < 0 ? 1 : 0;
    w_[i] = static_cast<std::uint32_t>(t + (borrow << 32));
  }
  trim();
}

std::uint32_t Natural::divide_small(std::uint32_t d) {
  std::uint64_t rem = 0;
  for (auto it = w_.rbegin(); it != w_.rend(); ++it) {
    const std::uint64_t t = (rem << 32) | *it;
    *it = static_cast<std::uint32_t>(t / d);
    rem = t % d;
  }
  trim();
  return static_cast<std::uint32_t>(rem);
}

std::string Natural::to_decimal() const {
  if (is_zero()) return "0";
  Natural n = *this;
  std::vector<std::uint32_t> chunks;  // base 10^9, least significant first
  while (!n.is_zero()) chunks.push_back(n.divide_small(1000000000u));
  std::string out = std::to_string(chunks.back());
  for (auto it = chunks.rbegin() + 1; it != chunks.rend(); ++it) {
    const std::string part = std::to_string(*it);
    out.append(9 - part.size(), '0');
    out += part;
  }
  return out;
}

int compare(const Natural& a, const Natural& b) {
  if (a.w_.size() != b.w_.size()) return a.w_.size() < b.w_.size() ? -1 : 1;
  for (std::size_t i = a.w_.size(); i-- > 0;) {
    if (a.w_[i] != b.w_[i]) return a.w_[i] < b.w_[i] ? -1 : 1;
  }
  return 0;
}

void Natural::trim() {
  while (!w_.empty() && w_.back() == 0) w_.pop_back();
}

std::uint64_t divide_below_2_64(Natural& num, Natural den) {
  if (compare(num, den) < 0) return 0;
  if (den.is_small()) {
    // One word: a single pass, the common case of a power of ten or a
    // small ratio's denominator.
    const std::uint32_t rem = num.divide_small(den.low_word());
    const std::uint64_t q = num.low_64();
    num = Natural(rem);
    return q;
  }
  // Knuth's long division (The Art of Computer Programming, 4.3.1,
  // algorithm D), one 32-bit quotient word per step. Both are first shifted
  // so that the divisor's top bit is set, which makes each estimated
  // quotient word at most two too large.
  const std::vector<std::uint32_t>& u = num.w_;
  const std::vector<std::uint32_t>& v = den.w_;
  const std::size_t n = v.size();
  const std::size_t m = u.size() - n;
  const int s = std::countl_zero(v.back());
  const auto shifted = [s](const std::vector<std::uint32_t>& x, std::size_t size) {
    std::vector<std::uint32_t> out(size, 0);
    for (std::size_t i = 0; i < x.size(); ++i) {
      out[i] |= x[i] << s;
      if (s != 0 && i + 1 < size) out[i + 1] = x[i] >> (32 - s);
    }
    return out;
  };
  const std::vector<std::uint32_t> vn = shifted(v, n);
  std::vector<std::uint32_t> un = shifted(u, u.size() + 1);
  constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
  std::uint64_t q = 0;
  for (std::size_t j = m + 1; j-- > 0;) {
    const std::uint64_t top = std::uint64_t{un[j + n]} << 32 | un[j + n - 1];
    std::uint64_t qhat = top / vn[n - 1];
    std::uint64_t rhat = top % vn[n - 1];
    // qhat < kBase is tested first, so that the product cannot overflow.
    while (qhat >= kBase || qhat * vn[n - 2] > (rhat << 32 | un[j + n - 2])) {
      --qhat;
      rhat += vn[n - 1];
      if (rhat >= kBase) break;
    }
    // un[j .. j+n] -= qhat * vn.
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint64_t p = qhat * vn[i];
      const std::int64_t t =
          std::int64_t{un[i + j]} - borrow - static_cast<std::int64_t>(p & 0xFFFFFFFFu);
      un[i + j] = static_cast<std::uint32_t>(t);
      borrow = static_cast<std::int64_t>(p >> 32) - (t >> 32);
    }
    const std::int64_t t = std::int64_t{un[j + n]} - borrow;
    un[j + n] = static_cast<std::uint32_t>(t);
    if (t < 0) {
      // One too large after all (rare): add the divisor back.
      --qhat;
      std::uint64_t carry = 0;
      for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t sum = std::uint64_t{un[i + j]} + vn[i] + carry;
        un[i + j] = static_cast<std::uint32_t>(sum);
        carry = sum >> 32;
      }
      un[j + n] = static_cast<std::uint32_t>(un[j + n] + carry);
    }
    // Quotient words above the second are zero.
    if (j < 2) q |= qhat << (32 * j);
  }
  // The remainder is what is left, shifted back.
  num.w_.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    num.w_[i] = un[i] >> s;
    if (s != 0) num.w_[i] |= un[i + 1] << (32 - s);
  }
  num.trim();
  return q;
}

}  // namespace vx::detail
