// Tests of the number text forms: number_text, format_picture, parse_number
// and put_number. Expected values were worked out by hand and checked with
// exact rational arithmetic (Python's decimal and fractions), not taken from
// this code.
#include "console/numbers/number_format.h"
#include "console/numbers/number_parse.h"
#include "console/put_number.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/console_fixture.h"

namespace vx {
namespace {

constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kMinNormal = std::numeric_limits<double>::min();
constexpr double kMinSub = std::numeric_limits<double>::denorm_min();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The error a text must be refused with: its class, code and message.
struct Refusal {
  const char* name;
  int code;
  const char* message;
  bool (*is)(const NumberError&);
};
const Refusal kTypeMismatch{"TypeMismatch", 13, "Type mismatch", [](const NumberError& e) {
                              return dynamic_cast<const TypeMismatch*>(&e) != nullptr;
                            }};
const Refusal kOverflow{"Overflow", 6, "Overflow", [](const NumberError& e) {
                          return dynamic_cast<const Overflow*>(&e) != nullptr;
                        }};

// Whether parse_number refuses text with that error and no other.
::testing::AssertionResult refuses(std::string_view text, const Refusal& want) {
  const std::string shown =
      "\"" + std::string(text.substr(0, 60)) + (text.size() > 60 ? "...\"" : "\"");
  try {
    const double got = parse_number(text);
    return ::testing::AssertionFailure() << shown << " read as " << got << ", not refused";
  } catch (const NumberError& e) {
    if (want.is(e) && e.code() == want.code && std::string_view(e.what()) == want.message) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << shown << " refused with error " << e.code() << " \"" << e.what() << "\", want "
           << want.name << " (" << want.code << " \"" << want.message << "\")";
  } catch (const std::exception& e) {
    return ::testing::AssertionFailure()
           << shown << " threw \"" << e.what() << "\", want " << want.name;
  }
}

// ---- number_text ----

struct TextCase {
  double value;
  const char* expected;
};

TEST(NumberText, Forms) {
  const TextCase cases[] = {
      // plain forms
      {0.0, " 0"},
      {-0.0, " 0"},
      {1.0, " 1"},
      {-1.0, "-1"},
      {12.5, " 12.5"},
      {0.85, " .85"},
      {-0.5, "-.5"},
      {0.1, " .1"},
      {2.0 / 3.0, " .666666666666667"},
      {1.0 / 3.0, " .333333333333333"},
      {1500.0, " 1500"},
      // 15 digits, and the 16th digit rounding the 15th
      {999999999999999.0, " 999999999999999"},
      {123456789012345.6, " 123456789012346"},
      // a carry that adds a digit: the double below 10 is 9.999999999999998...
      {std::nextafter(10.0, 0.0), " 10"},
      // exponent-form thresholds: n + e > 15, |e| > 15
      {1e14, " 100000000000000"},
      {1e15, " 1D+15"},
      {999999999999999.9, " 1D+15"},  // 999999999999999.875 carries to 10^15
      {1234567890123450.0, " 1.23456789012345D+15"},
      {1e-15, " .000000000000001"},
      {1.2345e-11, " .000000000012345"},
      {1e-16, " 1D-16"},
      {1.5e-15, " 1.5D-15"},
      {1.23456e-11, " 1.23456D-11"},
      {123456789012345678.0, " 1.23456789012346D+17"},
      {-1e21, "-1D+21"},
      {1e100, " 1D+100"},
      {1e-100, " 1D-100"},
      // an exact tie at the 16th digit goes away from zero, then 5 cuts up
      {1234567890123454.5, " 1.23456789012346D+15"},
      {-1234567890123454.5, "-1.23456789012346D+15"},
      // the range ends
      {kMax, " 1.79769313486232D+308"},
      {-kMax, "-1.79769313486232D+308"},
      {kMinNormal, " 2.2250738585072D-308"},
      {kMinSub, " 4.94065645841247D-324"},
      {3 * kMinSub, " 1.48219693752374D-323"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(number_text(c.value), c.expected) << "value " << c.value;
  }
}

TEST(NumberText, NonFiniteValuesAreReadable) {
  EXPECT_EQ(number_text(kInf), " OVERFLOW");
  EXPECT_EQ(number_text(-kInf), "-OVERFLOW");
  EXPECT_EQ(number_text(std::numeric_limits<double>::quiet_NaN()), " NAN");
}

// ---- format_picture ----

struct PictureCase {
  double value;
  const char* picture;
  const char* expected;
};

TEST(FormatPicture, Layout) {
  const PictureCase cases[] = {
      {2.675, "###.##", "  2.68"},  // 16 digits 2.675000000000000, then cut up
      {0.5, "##.###", " 0.500"},
      {-2.675, "###.##", " -2.68"},
      {0.0, "######", "     0"},
      {-0.0, "###.##", "  0.00"},
      {-0.001, "##.#", " 0.0"},  // rounds to zero: no sign
      {-0.4, "######", "     0"},
      {0.4, "######", "     0"},
      {0.5, "######", "     1"},
      {-0.5, "######", "    -1"},
      {0.05, "#.#", "0.1"},
      {-0.05, "#.#", "-.1"},  // the sign takes the one place: no "0"
      {-0.5, "#.##", "-.50"},
      {-0.5, "##.##", "-0.50"},
      {0.5, ".##", ".50"},  // no integer place at all
      {1e-300, "#.##", "0.00"},
      {kMinSub, "###.##", "  0.00"},
      {999.994, "###.##", "999.99"},
      // digits past the 16th print as "0"
      {0x1p70, "######################", "1180591620717411000000"},
      {0.1, "#.####################", "0.10000000000000000000"},
      {1.0 / 3.0, "#.##################", "0.333333333333333300"},
      // exact ties at the 16th digit go away from zero
      {1234567890123454.5, "################", "1234567890123455"},
      {-1234567890123454.5, "#################", "-1234567890123455"},
      {0.50000762939453125, "#.################", "0.5000076293945313"},
      // literal text around the picture
      {3.5947, "AXLE ###.## TO 1", "AXLE   3.59 TO 1"},
      {5.0, "###.", "  5."},    // a point with no "#" after it is text
      {5.0, "## ##", " 5 ##"},  // only the first run is the picture
      {5.0, "no picture", "no picture"},
      {66.77656, "                     SPEED IS................. ####.# M.P.H.",
       "                     SPEED IS.................   66.8 M.P.H."},
      {2246.305, "######", "  2246"},
      {26.057, "######.#", "    26.1"},
      {1.1129, "##.###", " 1.113"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_picture(c.value, c.picture), c.expected)
        << "value " << c.value << " in \"" << c.picture << "\"";
  }
}

TEST(FormatPicture, TooWide) {
  const PictureCase cases[] = {
      // over by 1 to 4: "%" and the full value
      {1234.5, "###.##", "%1234.50"},
      {999.996, "###.##", "%1000.00"},  // the rounding carry makes it too wide
      {9.96, "#.#", "%10.0"},
      {99.95, "##.#", "%100.0"},
      {0.96, ".#", "%1.0"},
      {-1.0, "#", "%-1"},
      {9999.5, "###.##", "%9999.50"},
      {-9999.5, "###.##", "%-9999.50"},  // the sign counts
      {1234567.0, "###.##", "%1234567.00"},
      {-123456.0, "###.##", "%-123456.00"},
      // over by 5 or more: sign, w-1 digits, the pictured decimals, exponent
      {12345678.0, "###.##", "% 12.35D+06"},
      {-1234567.0, "###.##", "%-12.35D+05"},
      {1e11, "######", "% 10000D+07"},
      {5e15, "###.##", "% 50.00D+14"},
      {123456.0, "#.##", "% .12D+06"},
      {123456.0, "#", "% 1D+05"},  // a lone "#" still shows one digit
      // the digits come from the 16-digit form, not from the value already
      // rounded at the third decimal (which would give .124)
      {123499999.9996, "#.###", "% .123D+09"},
      // three-digit exponents: "%" stands for the tens
      {1e123, "###.##", "% 10.00D+%2"},
      {1e124, "###.##", "% 10.00D+%3"},
      {1e300, "####.#", "% 100.0D+%8"},
      {-1e300, "#.##", "%-.10D+%1"},
      {kMax, "###.##", "% 17.98D+%7"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_picture(c.value, c.picture), c.expected)
        << "value " << c.value << " in \"" << c.picture << "\"";
  }
}

TEST(FormatPicture, NonFiniteValuesKeepTheLineText) {
  EXPECT_EQ(format_picture(kInf, "IS ###.## TO 1"), "IS %OVERFLOW TO 1");
  EXPECT_EQ(format_picture(-kInf, "IS ###.## TO 1"), "IS %-OVERFLOW TO 1");
  EXPECT_EQ(format_picture(std::numeric_limits<double>::quiet_NaN(), "IS ###.## TO 1"),
            "IS %NAN TO 1");
}

// ---- parse_number ----

struct ParseCase {
  const char* text;
  double expected;
};

TEST(ParseNumber, Values) {
  const ParseCase cases[] = {
      {"3 .2 3", 3.23},
      {"1E", 1.0},
      {"", 0.0},
      {"   ", 0.0},
      {" \t\n12.5", 12.5},
      {"\r5", 0.0},  // a carriage return is skipped only inside the number
      {"5\r6", 56.0},
      {"1 2\t3\n4", 1234.0},
      {"-5", -5.0},
      {"+5", 5.0},
      {"- 5", -5.0},
      {"--5", 0.0},
      {"-", 0.0},
      {".", 0.0},
      {".x", 0.0},
      {"abc", 0.0},
      {"3.23ab", 3.23},
      {".5", 0.5},
      {"5.", 5.0},
      {"1.2.3", 1.2},
      {"007", 7.0},
      {"0.000123", 0.000123},
      // exponents
      {"1e2", 100.0},
      {"1d2", 100.0},
      {"1D+2", 100.0},
      {"1E-2", 0.01},
      {"1 E - 2", 0.01},
      {"12e", 12.0},
      {"1E+", 1.0},
      {"1E2.5", 100.0},
      {"1E2E3", 100.0},
      {"E5", 0.0},
      {"0D99999", 0.0},
      // the nearest double, at the ends of the range
      {"9.9999999999999995", 10.0},
      {"1.7976931348623156D308", std::nextafter(kMax, 0.0)},
      {"1.79769313486231D308", 1.79769313486231e308},
      {"2.2250738585072014D-308", kMinNormal},
      {"4.9406564584124654D-324", kMinSub},
      {"2.4703282292062328D-324", kMinSub},  // just above half the smallest
      {"2.4703282292062327D-324", 0.0},      // just below
      {"1D-400", 0.0},
      {"-1D-400", 0.0},
      {"1D-99999999999999999999", 0.0},
      {"-0", 0.0},
      // "&H" and "&O": 16 bits, then 32 bits
      {"&HFFFF", -1.0},
      {"&H7FFF", 32767.0},
      {"&H8000", -32768.0},
      {"&H10000", 65536.0},
      {"&H7FFFFFFF", 2147483647.0},
      {"&H80000000", -2147483648.0},
      {"&HFFFFFFFF", -1.0},
      {"&H0000FFFF", -1.0},  // the value counts, not the digits written
      {"&H000000000001", 1.0},
      {"&hff", 255.0},
      {"&H1G", 1.0},
      {"&H1.5", 1.0},
      {"&H", 0.0},
      {"&O177777", -1.0},
      {"&177777", -1.0},
      {"&o100000", -32768.0},
      {"&O200000", 65536.0},
      {"&O37777777777", -1.0},
      {"&O8", 0.0},
      {"&9", 0.0},
      {"&", 0.0},
      {"&H F", 0.0},  // no blanks inside the "&" forms
      // only at the start: after a sign "&" is no digit, so no number
      {"-&H10", 0.0},
      {"-&HFFFF", 0.0},
      {"+ &H10", 0.0},
      {"-&H100000000", 0.0},  // not an overflow either
      {"-&H8000%", 0.0},      // "&" is the type mark, and 0 fits it
      {" \t-&O17", 0.0},
  };
  for (const auto& c : cases) {
    double got = 0;
    ASSERT_NO_THROW(got = parse_number(c.text)) << "text \"" << c.text << "\"";
    EXPECT_EQ(got, c.expected) << "text \"" << c.text << "\"";
    EXPECT_FALSE(std::signbit(got) && got == 0) << "negative zero from \"" << c.text << "\"";
  }
}

TEST(ParseNumber, TypeMarks) {
  const ParseCase taken[] = {
      {"5#", 5.0},
      {"1.5#", 1.5},
      {"1E300!", 1e300},
      {"0.1!", 0.1},  // the mark does not round to single precision
      {"32767%", 32767.0},
      {"-32768%", -32768.0},
      {"%", 0.0},
      {"5 %", 5.0},
      {"5%junk", 5.0},
      {"5x%", 5.0},  // the mark must follow the number
      {"2147483647&", 2147483647.0},
      {"-2147483648&", -2147483648.0},
      {"40000&", 40000.0},
      {"1.2345@", 1.2345},
      {"123456789012@", 123456789012.0},
      {"&HFFFF%", -1.0},
      {"&H10000&", 65536.0},
      {"&HFFFFFFFF%", -1.0},
      {"&H1.5@", 1.0},  // the "." ends the number, so "@" is no mark here
      {"&O17@", 15.0},
      {"&H8000!", -32768.0},
  };
  for (const auto& c : taken) {
    double got = 0;
    ASSERT_NO_THROW(got = parse_number(c.text)) << "text \"" << c.text << "\"";
    EXPECT_EQ(got, c.expected) << "text \"" << c.text << "\"";
  }

  const char* refused[] = {
      "1.5%", "32768%", "-32769%",  "1.0%",     "1E2%",        "1E0%",
      ".%",   "E5%",    "1.5&",     "1E2&",     "2147483648&", "-2147483649&",
      "1E2@", "1D0@",   "1.23456@", "1.50000@", "&H10000%",    "&H80000000%",
  };
  for (const char* text : refused) EXPECT_TRUE(refuses(text, kTypeMismatch));
}

TEST(ParseNumber, Overflow) {
  const char* texts[] = {
      "1D309",
      "-1D309",
      "1.7976931348623157D308",  // the largest double itself
      "1.7976931348623158D308",  // nearest is still the largest
      "1.79769313486232D308",    // rounds to infinity
      "1D99999999999999999999",
      "&H100000000",
      "&HFFFFFFFFF",
      "&O40000000000",
      "1D309%",  // the magnitude is checked before the mark
  };
  for (const char* text : texts) EXPECT_TRUE(refuses(text, kOverflow));
}

TEST(ParseNumber, ReadsOnlyItsOwnText) {
  // Each view ends before characters that would change the value.
  const std::string buffer = "1E5 &HFF 12.5% 7";
  EXPECT_EQ(parse_number(std::string_view(buffer).substr(0, 2)), 1.0);
  EXPECT_EQ(parse_number(std::string_view(buffer).substr(4, 3)), 15.0);
  EXPECT_EQ(parse_number(std::string_view(buffer).substr(9, 4)), 12.5);  // no "%"
  EXPECT_EQ(parse_number(std::string_view(buffer).substr(0, 0)), 0.0);
  // A NUL stops the number like any other character.
  EXPECT_EQ(parse_number(std::string_view("12\0"
                                          "3",
                                          4)),
            12.0);
}

TEST(ParseNumber, LongTexts) {
  // Far more digits than any double needs, with the point and exponent far away.
  const std::string zeros(400000, '0');
  EXPECT_EQ(parse_number("0." + zeros + "1D400001"), 1.0);
  EXPECT_EQ(parse_number("1" + zeros + "D-400000"), 1.0);
  EXPECT_EQ(parse_number("15" + zeros + "D-400001"), 1.5);
  EXPECT_EQ(parse_number(zeros + "3.25"), 3.25);
  // 0.1 followed by a non-zero digit far out is still 0.1.
  EXPECT_EQ(parse_number("0.1" + zeros + "7"), 0.1);
  EXPECT_TRUE(refuses("1" + zeros, kOverflow));
  EXPECT_EQ(parse_number("." + zeros + "1"), 0.0);
  EXPECT_EQ(parse_number(std::string(300000, ' ') + "4"), 4.0);
}

// The exact decimal expansion of n * 2^p, as digits and an exponent: n
// times 2^p or 5^-p in base 10^9, so that nothing hangs on long double.
std::string exact_text(std::uint64_t n, int p) {
  std::vector<std::uint32_t> words;  // least significant first
  for (; n != 0; n /= 1000000000u) words.push_back(static_cast<std::uint32_t>(n % 1000000000u));
  const std::uint32_t factor = p >= 0 ? 2 : 5;
  for (int i = 0; i < (p >= 0 ? p : -p); ++i) {
    std::uint64_t carry = 0;
    for (std::uint32_t& w : words) {
      const std::uint64_t t = std::uint64_t{w} * factor + carry;
      w = static_cast<std::uint32_t>(t % 1000000000u);
      carry = t / 1000000000u;
    }
    if (carry != 0) words.push_back(static_cast<std::uint32_t>(carry));
  }
  std::string digits = std::to_string(words.back());
  for (auto it = words.rbegin() + 1; it != words.rend(); ++it) {
    const std::string part = std::to_string(*it);
    digits += std::string(9 - part.size(), '0') + part;
  }
  return digits + "E" + std::to_string(p >= 0 ? 0 : p);  // n * 5^-p * 10^p
}

TEST(ParseNumber, HalfwayBetweenDoublesGoesToEven) {
  // low = m * 2^e and high = (m + 1) * 2^e; the halfway point is
  // (2m + 1) * 2^(e-1), and 1/1024 of the gap from it (2048m + 1024 -+ 2) * 2^(e-11).
  std::mt19937_64 rng(20240611);
  std::vector<double> lows = {kMinSub, 2 * kMinSub, kMinNormal, 1.0, 0.1, 1e22, 1e-300};
  std::uniform_int_distribution<std::uint64_t> bits(0, 0x7FEFFFFFFFFFFFFEu);
  for (int i = 0; i < 400; ++i) lows.push_back(std::bit_cast<double>(bits(rng)));
  for (double low : lows) {
    const double high = std::nextafter(low, kInf);
    const std::uint64_t b = std::bit_cast<std::uint64_t>(low);
    const int field = static_cast<int>(b >> 52);
    const std::uint64_t m =
        (b & ((std::uint64_t{1} << 52) - 1)) | (field ? std::uint64_t{1} << 52 : 0);
    const int e = field ? field - 1075 : -1074;
    const double even = (b & 1) == 0 ? low : high;
    const std::string at = exact_text(2 * m + 1, e - 1);
    EXPECT_EQ(parse_number(at), even) << at;
    EXPECT_EQ(parse_number(exact_text(2048 * m + 1022, e - 11)), low) << at;
    EXPECT_EQ(parse_number(exact_text(2048 * m + 1026, e - 11)), high) << at;
    // A non-zero digit far past every digit that could matter still breaks the tie.
    const auto pos = at.find('E');
    const std::string mantissa = at.substr(0, pos) + ".";
    const std::string exp = at.substr(pos);
    EXPECT_EQ(parse_number(mantissa + std::string(900, '0') + exp), even) << at;
    EXPECT_EQ(parse_number(mantissa + std::string(900, '0') + "1" + exp), high) << at;
  }
}

TEST(ParseNumber, AgreesWithFromChars) {
  // std::from_chars is correctly rounded in the default rounding mode.
  std::mt19937_64 rng(7);
  std::uniform_int_distribution<int> length(1, 24), digit(0, 9), exponent(-345, 330);
  for (int i = 0; i < 100000; ++i) {
    std::string digits;
    for (int n = length(rng); n > 0; --n) digits += static_cast<char>('0' + digit(rng));
    const std::size_t point = std::uniform_int_distribution<std::size_t>(0, digits.size())(rng);
    const std::string number = digits.substr(0, point) + "." + digits.substr(point);
    const int exp = exponent(rng);
    const std::string ours = number + "D" + std::to_string(exp);
    const std::string theirs = number + "e" + std::to_string(exp);
    double expected = 0;
    auto r = std::from_chars(theirs.data(), theirs.data() + theirs.size(), expected);
    if (r.ec != std::errc{}) continue;  // out of range either way
    if (expected == kMax) {
      EXPECT_TRUE(refuses(ours, kOverflow));
    } else {
      EXPECT_EQ(parse_number(ours), expected) << ours;
    }
  }
}

TEST(NumberForms, SameInEveryRoundingMode) {
  // The conversions must not pick up the process's rounding mode.
  std::vector<std::string> texts = {"0.1",
                                    "2.675",
                                    "1.7976931348623156D308",
                                    "1D-320",
                                    "2.4703282292062328D-324",
                                    "9.9999999999999995",
                                    "&H8000"};
  std::mt19937_64 rng(99);
  std::uniform_int_distribution<int> digit(0, 9), exponent(-330, 310);
  for (int i = 0; i < 300; ++i) {
    std::string t = "0.";
    for (int n = 0; n < 18; ++n) t += static_cast<char>('0' + digit(rng));
    texts.push_back(t + "D" + std::to_string(exponent(rng)));
  }
  auto outputs = [&] {
    std::vector<std::string> out;
    for (const auto& t : texts) {
      const double v = parse_number(t);
      out.push_back(std::to_string(std::bit_cast<std::uint64_t>(v)) + number_text(v) +
                    format_picture(v, "###.##") + format_picture(v, "#.##########"));
    }
    return out;
  };
  const std::vector<std::string> nearest = outputs();
  for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    ASSERT_EQ(std::fesetround(mode), 0);
    const std::vector<std::string> got = outputs();
    std::fesetround(FE_TONEAREST);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(got[i], nearest[i]) << texts[i] << " in rounding mode " << mode;
    }
  }
}

// ---- round trip: a field's number_text must give its value back ----

TEST(RoundTrip, StartingValues) {
  for (double v : {0.0, 1.0, 12.5}) EXPECT_EQ(parse_number(number_text(v)), v) << v;
}

TEST(RoundTrip, ValuesOfShortTexts) {
  // Every value a field can hold comes from a text of at most 8 characters.
  // VX_ROUNDTRIP_TEXTS sets the count; sanitizer builds run fewer by default.
#if defined(__SANITIZE_ADDRESS__)
  long count = 500'000;
#else
  long count = 2'000'000;
#endif
  if (const char* env = std::getenv("VX_ROUNDTRIP_TEXTS")) count = std::atol(env);
  static constexpr char kAlphabet[] = "0123456789.DE+- ";
  std::mt19937_64 rng(1234);
  std::uniform_int_distribution<int> length(1, 8), pick(0, sizeof(kAlphabet) - 2);
  long checked = 0;
  for (long i = 0; i < count; ++i) {
    std::string text;
    for (int n = length(rng); n > 0; --n) text += kAlphabet[pick(rng)];
    double v = 0;
    try {
      v = parse_number(text);
    } catch (const NumberError&) {
      continue;
    }
    const std::string shown = number_text(v);
    double back = 0;
    ASSERT_NO_THROW(back = parse_number(shown))
        << "\"" << text << "\" shown as \"" << shown << "\"";
    ASSERT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(v))
        << "\"" << text << "\" shown as \"" << shown << "\"";
    ++checked;
  }
  EXPECT_GE(checked, count / 2);  // most texts convert; guards a broken generator
}

TEST(RoundTrip, ArbitraryDoublesShowTheirValue) {
  // Any double, including the ones no field produces: number_text shows it to
  // 15 digits (within 6e-15 relative, after the 16-digit step), and a result
  // picture keeps its literal text.
  std::mt19937_64 rng(55);
  for (int i = 0; i < 30000; ++i) {
    const double v = std::bit_cast<double>(rng());
    const std::string shown = number_text(v);
    const std::string line = format_picture(v, "IS ####.# M.P.H.");
    EXPECT_EQ(line.substr(0, 3), "IS ") << v;
    EXPECT_EQ(line.substr(line.size() - 7), " M.P.H.") << v;
    if (!std::isfinite(v)) continue;
    if (std::fabs(v) > 1.797693134862315e308) {
      EXPECT_TRUE(refuses(shown, kOverflow));
      continue;
    }
    const double back = parse_number(shown);
    EXPECT_LE(std::fabs(back - v), 6e-15 * std::fabs(v) + kMinSub) << v << " shown as " << shown;
  }
}

TEST(ParseNumber, AnyBytes) {
  // Whatever the text, a finite value or one of the two errors.
  std::mt19937_64 rng(3);
  std::uniform_int_distribution<int> length(0, 40), byte(0, 255), pick(0, 15);
  static constexpr char kLikely[] = "0123456789.&HO%E";
  for (int i = 0; i < 100000; ++i) {
    std::string text;
    for (int n = length(rng); n > 0; --n) {
      text += i % 2 == 0 ? static_cast<char>(byte(rng)) : kLikely[pick(rng)];
    }
    try {
      EXPECT_TRUE(std::isfinite(parse_number(text)));
    } catch (const NumberError&) {
    }
  }
}

// ---- put_number ----

class PutNumberTest : public test::ConsoleTest {};

TEST_F(PutNumberTest, WritesTextAndOneBlankAtTheCursor) {
  con.move_cursor(5, 10);
  put_number(con, -2.5);
  EXPECT_EQ(row_text(5, 10, 5), "-2.5 ");
  EXPECT_EQ(con.cursor_row(), 5);
  EXPECT_EQ(con.cursor_col(), 15);
}

}  // namespace
}  // namespace vx
