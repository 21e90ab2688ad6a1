// The exact decimal type: reading, arithmetic and order, and the nearest
// double of a quotient. The quotients are checked against what this code
// does not compute them with: the hardware's IEEE division where that is
// the exact quotient rounded once, the defining property of the nearest
// double (checked with exact products), and halfway points built by
// construction.
#include "console/numbers/decimal.h"

#include "console/numbers/natural.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>

namespace vx {

// Failures show the digits and the power of ten of the last one.
void PrintTo(const Decimal& x, std::ostream* os) {
  *os << (x.is_negative() ? "-" : "") << (x.is_zero() ? "0" : x.digits()) << "e" << x.last_power();
}

namespace {

constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kMinSub = std::numeric_limits<double>::denorm_min();

Decimal dec(const char* text) {
  const std::optional<Decimal> v = Decimal::read(text);
  EXPECT_TRUE(v) << text;
  return v.value_or(Decimal());
}

TEST(Decimal, ReadsPlainDecimalTextsOnly) {
  struct Case {
    const char* text;
    bool negative;
    const char* digits;  // "" for zero
    long long last_power;
  } cases[] = {
      {"0", false, "", 0},        {"-0.000", false, "", 0},  // zero has no sign
      {"3.73", false, "373", -2}, {"+2.5E3", false, "25", 2},   {"-.5", true, "5", -1},
      {"29.", false, "29", 0},    {"007.100", false, "71", -1}, {"1e-400", false, "1", -400},
      {"12e+0", false, "12", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dec(c.text), Decimal(c.negative, c.digits, c.last_power)) << c.text;
  }
  for (const char* bad : {"", "-", ".", "1.2.3", "1e", "1e+", " 1", "1 ", "1D2", "&H10", "inf",
                          "0x10", "1,5", "--1", "1e5.5"}) {
    EXPECT_FALSE(Decimal::read(bad)) << '"' << bad << '"';
  }
}

TEST(Decimal, ArithmeticIsExact) {
  struct Case {
    const char* a;
    char op;
    const char* b;
    const char* want;
  } cases[] = {
      {"0.1", '+', "0.2", "0.3"},
      {"999.99", '+', "0.01", "1000"},  // carries through every digit
      {"1e20", '+', "1e-20", "100000000000000000000.00000000000000000001"},
      {"-1.5", '+', "1", "-0.5"},
      {"-0.5", '+', "1", "0.5"},  // crosses zero
      {"2.5", '+', "-2.5", "0"},
      {"-3", '+', "-4.25", "-7.25"},
      {"1000", '-', "0.001", "999.999"},  // borrows through every digit
      {"0.3", '-', "0.7", "-0.4"},
      {"-2", '-', "-2", "0"},
      {"1.1", '*', "1.1", "1.21"},
      {"-12.5", '*', "0.08", "-1"},
      {"99999", '*', "99999", "9999800001"},
      {"-3", '*', "-2e-5", "0.00006"},
      {"0", '*', "-5", "0"},
  };
  for (const Case& c : cases) {
    const Decimal a = dec(c.a), b = dec(c.b);
    const Decimal got = c.op == '+' ? a + b : c.op == '-' ? a - b : a * b;
    EXPECT_EQ(got, dec(c.want)) << c.a << ' ' << c.op << ' ' << c.b;
  }
}

TEST(Decimal, OrderAndOrderOfMagnitudes) {
  // Each text is below the next; the magnitudes are in the order given by `mag`.
  const char* ascending[] = {"-1e5", "-99.9",   "-10",  "-9.99", "-0.5",  "0",  "1e-30",
                             "0.5",  "0.50001", "9.99", "10",    "10.01", "1e5"};
  for (std::size_t i = 0; i < std::size(ascending); ++i) {
    for (std::size_t j = 0; j < std::size(ascending); ++j) {
      EXPECT_EQ(dec(ascending[i]) <=> dec(ascending[j]), i <=> j)
          << ascending[i] << " against " << ascending[j];
    }
  }
  struct Case {
    const char* a;
    const char* b;
    std::strong_ordering want;
  } magnitudes[] = {
      {"-10", "9.99", std::strong_ordering::greater},
      {"-0.5", "0.5", std::strong_ordering::equal},
      {"0", "-1e-30", std::strong_ordering::less},
      {"123", "1234", std::strong_ordering::less},
      {"12.3", "1.234", std::strong_ordering::greater},
  };
  for (const Case& c : magnitudes) {
    EXPECT_EQ(compare_magnitude(dec(c.a), dec(c.b)), c.want) << c.a << " against " << c.b;
  }
}

TEST(Decimal, TheExactValueOfADouble) {
  EXPECT_EQ(Decimal::of_double(0.1),
            dec("0.1000000000000000055511151231257827021181583404541015625"));
  EXPECT_EQ(Decimal::of_double(-0x1p60), dec("-1152921504606846976"));
  EXPECT_EQ(Decimal::of_double(-0.0), Decimal());
  const Decimal smallest = Decimal::of_double(kMinSub);
  EXPECT_EQ(smallest.first_power(), -324);
  EXPECT_EQ(smallest.digits().size(), 751u);
  EXPECT_EQ(smallest.digits().substr(0, 6), "494065");
}

// The division under every quotient: quotient and remainder, rebuilt as
// decimals, give back the dividend.
TEST(Natural, LongDivisionGivesQuotientAndRemainder) {
  struct Case {
    const char* num;
    const char* den;
    std::uint64_t q;
    const char* rem;
  } cases[] = {
      // Words of 2^32 chosen so that a quotient word's first estimate is two
      // too large, and so that only adding the divisor back corrects it.
      {"170141183420855150474555134919112130560", "39614081257132168796771975169", 4294967294,
       "39614081257132168792477007874"},
      {"170141183460469231750134047781003722752", "39614081257132168801066942463", 4294967295,
       "39614081257132168796771975167"},
      {"12", "1000000000000000000000", 0, "12"},
  };
  for (const Case& c : cases) {
    detail::Natural n = detail::Natural::of_digits(c.num);
    EXPECT_EQ(detail::divide_below_2_64(n, detail::Natural::of_digits(c.den)), c.q) << c.num;
    EXPECT_EQ(n.to_decimal(), c.rem) << c.num;
  }
  std::mt19937_64 rng(1270);
  std::uniform_int_distribution<int> length(1, 45), digit(0, 9);
  std::uniform_int_distribution<std::uint64_t> word;
  auto digits_of = [](const Decimal& x) {
    return x.is_zero() ? std::string("0") : x.digits() + std::string(x.last_power(), '0');
  };
  for (int i = 0; i < 5000; ++i) {
    std::string den = "1", rem = "0";
    for (int k = length(rng); k > 0; --k) den += static_cast<char>('0' + digit(rng));
    // A remainder below the divisor: fewer digits.
    for (std::size_t k = word(rng) % den.size(); k > 0; --k) {
      rem += static_cast<char>('0' + digit(rng));
    }
    const std::uint64_t q = word(rng) >> (word(rng) % 64);
    const Decimal num = Decimal(false, den, 0) * Decimal(q) + Decimal(false, rem, 0);
    detail::Natural n = detail::Natural::of_digits(digits_of(num));
    ASSERT_EQ(detail::divide_below_2_64(n, detail::Natural::of_digits(den)), q) << den;
    ASSERT_EQ(n.to_decimal(), digits_of(Decimal(false, rem, 0))) << den;
  }
}

// The double nearest to n / d, by the hardware, where n and d are integers
// below 2^53 and so exact doubles: IEEE division rounds the exact quotient once.
TEST(NearestQuotient, AgreesWithIeeeDivisionOfExactIntegers) {
  struct Case {
    std::uint64_t n, d;
  } cases[] = {{41, 11}, {1517, 143}, {1, 3}, {2, 3}, {355, 113}, {1, 1}, {(1ull << 53) - 1, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(nearest_quotient(Decimal(c.n), Decimal(c.d)),
              static_cast<double>(c.n) / static_cast<double>(c.d))
        << c.n << " / " << c.d;
  }
  // Random integers, scaled by powers of two (which a double division only
  // shifts): both stay exact decimals of doubles, and the quotient stays normal.
  std::mt19937_64 rng(41011);
  std::uniform_int_distribution<std::uint64_t> integer(1, (1ull << 53) - 1);
  std::uniform_int_distribution<int> bits(0, 53), scale(-400, 400);
  for (int i = 0; i < 20000; ++i) {
    const double n = static_cast<double>(integer(rng) >> bits(rng) | 1);
    const double d = static_cast<double>(integer(rng) >> bits(rng) | 1);
    const int sn = scale(rng), sd = scale(rng);
    const double want = std::ldexp(n / d, sn - sd);
    const auto got = nearest_quotient(Decimal::of_double(std::ldexp(n, sn)),
                                      Decimal::of_double(-std::ldexp(d, sd)));
    ASSERT_EQ(got, -want) << n << "*2^" << sn << " / " << d << "*2^" << sd;
  }
}

// x is the double nearest to n / d exactly when n / d lies between the
// midpoints around x, and on a midpoint only if x is even.
void expect_nearest(const Decimal& n, const Decimal& d, double x) {
  ASSERT_TRUE(std::isfinite(x) && x > 0);
  const Decimal half(false, "5", -1);
  const Decimal exact = Decimal::of_double(x);
  const Decimal below = (Decimal::of_double(std::nextafter(x, 0.0)) + exact) * half;
  const Decimal above = (Decimal::of_double(std::nextafter(x, kMax)) + exact) * half;
  const bool even = (std::bit_cast<std::uint64_t>(x) & 1) == 0;
  const Decimal low = below * d, high = above * d;
  EXPECT_TRUE(even ? low <= n : low < n) << "quotient below the nearest double's span";
  EXPECT_TRUE(even ? n <= high : n < high) << "quotient above the nearest double's span";
}

TEST(NearestQuotient, IsNearestForLongDecimals) {
  std::mt19937_64 rng(3730);
  std::uniform_int_distribution<int> length(1, 60), digit(0, 9), power(-40, 40);
  auto random_decimal = [&] {
    std::string digits;
    for (int k = length(rng); k > 0; --k) digits += static_cast<char>('0' + digit(rng));
    digits += static_cast<char>('1' + digit(rng) % 9);
    return Decimal(false, digits, power(rng));
  };
  for (int i = 0; i < 3000; ++i) {
    const Decimal n = random_decimal(), d = random_decimal();
    const std::optional<double> x = nearest_quotient(n, d);
    ASSERT_TRUE(x);
    SCOPED_TRACE(::testing::PrintToString(n) + " / " + ::testing::PrintToString(d));
    expect_nearest(n, d, *x);
    if (HasFailure()) return;
  }
}

TEST(NearestQuotient, HalfwayPointsGoToEvenAndAHairOffGoesToTheNearer) {
  const Decimal half(false, "5", -1);
  // A hair: far below the last digit of any halfway point, and of a long
  // numerator's decisive digits.
  const Decimal hair(false, "1", -2000);
  // The doubles below 1 and 2 carry into the next binade, whose exponent
  // field is even for one and odd for the other.
  for (double x : {41.0 / 11.0, 1.0, 0x1.fffffffffffffp-1, 0x1.fffffffffffffp+0, 3.73, 1e300,
                   0x1p-1022, 3 * kMinSub, kMinSub}) {
    const double next = std::nextafter(x, kMax);
    const Decimal mid = (Decimal::of_double(x) + Decimal::of_double(next)) * half;
    const double even = (std::bit_cast<std::uint64_t>(x) & 1) == 0 ? x : next;
    for (const char* d_text : {"1", "11", "41", "3.73", "0.0011", "123456789.123456789"}) {
      const Decimal d = dec(d_text);
      SCOPED_TRACE(std::to_string(x) + " and the next double, d = " + d_text);
      const Decimal n = mid * d;
      EXPECT_EQ(nearest_quotient(n, d), even);
      EXPECT_EQ(nearest_quotient(n + hair, d), next);
      EXPECT_EQ(nearest_quotient(n - hair, d), x);
      EXPECT_EQ(nearest_quotient(-n - hair, d), -next);
    }
  }
  // Half the smallest subnormal ties to 0, which keeps the sign.
  const Decimal half_smallest = Decimal::of_double(kMinSub) * half;
  EXPECT_EQ(nearest_quotient(half_smallest, Decimal(1)), 0.0);
  EXPECT_TRUE(std::signbit(nearest_quotient(-half_smallest, Decimal(1)).value_or(1)));
  EXPECT_EQ(nearest_quotient(half_smallest + hair, Decimal(1)), kMinSub);
}

TEST(NearestQuotient, OverflowIsNothingAndUnderflowIsZero) {
  struct Case {
    const char* n;
    const char* d;
    std::optional<double> want;
  } cases[] = {
      {"1e309", "1", std::nullopt},
      {"1", "1e-309", std::nullopt},
      {"-1e300", "1e-10", std::nullopt},
      {"1e-30", "1e300", 0.0},
      {"1", "1e400", 0.0},
      {"0", "-7", 0.0},
      {"5", "0", std::nullopt},
      {"1e308", "0.5", std::nullopt},
      {"1e308", "2", 5e307},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nearest_quotient(dec(c.n), dec(c.d)), c.want) << c.n << " / " << c.d;
  }
  // A negative quotient too small for any double is a negative zero.
  for (const auto& [n, d] : {std::pair{"-1e-325", "1"}, {"1e-200", "-1e200"}, {"-1", "1e400"}}) {
    const std::optional<double> zero = nearest_quotient(dec(n), dec(d));
    EXPECT_TRUE(zero == 0.0 && std::signbit(*zero)) << n << " / " << d;
  }
  EXPECT_TRUE(std::signbit(nearest_double(dec("-1e-400")).value_or(1)));
  // The largest double counts as too large, as parse_number's overflow has it.
  EXPECT_EQ(nearest_quotient(Decimal::of_double(kMax), Decimal(1)), std::nullopt);
  EXPECT_EQ(nearest_quotient(Decimal::of_double(kMax) * Decimal(3), Decimal(3)), std::nullopt);
  EXPECT_EQ(nearest_quotient(Decimal::of_double(std::nextafter(kMax, 0.0)), Decimal(1)),
            std::nextafter(kMax, 0.0));
  EXPECT_EQ(nearest_double(Decimal::of_double(kMax)), std::nullopt);
}

}  // namespace
}  // namespace vx
