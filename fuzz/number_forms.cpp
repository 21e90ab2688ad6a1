// Fuzz target: number_text and format_picture on any double (every bit
// pattern: NaN, infinities, subnormals, -0) and any picture text.
//
// Input: 8 bytes of the double's bits (little-endian), then the picture.
// number_text: at most 22 characters (sign, 15 digits, point, "D", sign and
// a three-digit exponent), only characters of a number, and for a finite
// value a text that reads back (number_check.h).
// format_picture: the text around the picture comes back unchanged, the
// field grows by at most the overflow forms' extra characters, and what the
// field shows reads back as the value within the places the picture keeps.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "console/numbers/number_format.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/number_check.h"

namespace {

using vx::fuzz::reads_back;

// Where the picture stands: the first "#" (or "." before a "#"), its "#"s,
// then optionally "." and more "#".
struct Span {
  size_t begin = 0;
  size_t end = 0;
  long long decimals = 0;
  bool found = false;
};

Span find_span(std::string_view pic) {
  Span s;
  for (size_t i = 0; i < pic.size(); ++i) {
    bool point_here = pic[i] == '.' && i + 1 < pic.size() && pic[i + 1] == '#';
    if (pic[i] != '#' && !point_here) continue;
    size_t j = i;
    while (j < pic.size() && pic[j] == '#') ++j;
    if (j + 1 < pic.size() && pic[j] == '.' && pic[j + 1] == '#') {
      for (++j; j < pic.size() && pic[j] == '#'; ++j) ++s.decimals;
    }
    s.begin = i;
    s.end = j;
    s.found = true;
    break;
  }
  return s;
}

void check_number_text(double v) {
  const std::string text = vx::number_text(v);
  VX_FUZZ_CHECK(!text.empty() && text.size() <= 22, "number_text(%a) is '%s'", v, text.c_str());
  if (std::isfinite(v)) {
    VX_FUZZ_CHECK(text.find_first_not_of(" -0123456789.D+") == std::string::npos,
                  "number_text(%a) is '%s'", v, text.c_str());
    VX_FUZZ_CHECK(text[0] == ' ' || text[0] == '-', "number_text(%a) is '%s'", v, text.c_str());
  }
  vx::fuzz::check_text_round_trip(v);
}

// The field read back lies within what rounding at the picture's places (and
// the 16 digits everything starts from) allows.
void check_field_value(double v, std::string_view field, long long decimals) {
  std::string_view digits = field;
  bool exponent_form = false;
  if (!digits.empty() && digits[0] == '%') {
    digits.remove_prefix(1);
    exponent_form = digits.find('D') != std::string_view::npos;
    // A three-digit exponent shows "%" for its leading digit: not readable.
    if (digits.find('%') != std::string_view::npos) return;
  }
  double shown = 0;
  if (!reads_back(digits, shown)) {
    VX_FUZZ_CHECK(std::fabs(v) >= vx::fuzz::kTextOverflows, "field '%.*s' of %a overflows",
                  static_cast<int>(field.size()), field.data(), v);
    return;
  }
  long double allowed = 2e-15L * std::fabs(v) + 1e-300L;
  if (exponent_form) {
    // As many significant digits as the mantissa shows.
    long long significant = 0;
    for (char c : digits.substr(0, digits.find('D'))) significant += c >= '0' && c <= '9';
    allowed += 0.5L * std::pow(10.0L, 1 - significant) * std::fabs(v) * (1 + 1e-12L);
  } else {
    allowed += 0.5L * std::pow(10.0L, -decimals) * (1 + 1e-12L);
  }
  const long double diff = std::fabs(static_cast<long double>(shown) - v);
  VX_FUZZ_CHECK(diff <= allowed, "%a shows as '%.*s', which reads as %a", v,
                static_cast<int>(field.size()), field.data(), shown);
}

void check_picture(double v, std::string_view picture) {
  const std::string out = vx::format_picture(v, picture);
  const Span span = find_span(picture);
  if (!span.found) {
    VX_FUZZ_CHECK(out == picture, "a text without a picture changed");
    return;
  }
  // The widest field: the exponent form, "%", a sign, "D", an exponent sign
  // and two digits around the places (one more where a lone "#" or ".#"
  // leaves none for the mantissa); "%-OVERFLOW" for an infinity.
  const size_t widest = picture.size() + (std::isfinite(v) ? 6 : 9);
  VX_FUZZ_CHECK(out.size() <= widest, "%a in a picture of %zu characters gives %zu", v,
                picture.size(), out.size());
  const std::string_view before = picture.substr(0, span.begin);
  const std::string_view after = picture.substr(span.end);
  VX_FUZZ_CHECK(
      out.size() >= before.size() + after.size() && out.starts_with(before) && out.ends_with(after),
      "the text around the picture changed");
  const std::string_view field =
      std::string_view(out).substr(before.size(), out.size() - before.size() - after.size());
  if (std::isnan(v)) {
    VX_FUZZ_CHECK(field == "%NAN", "NaN shows as '%.*s'", static_cast<int>(field.size()),
                  field.data());
    return;
  }
  if (std::isinf(v)) {
    VX_FUZZ_CHECK(field == (v > 0 ? "%OVERFLOW" : "%-OVERFLOW"), "infinity shows as '%.*s'",
                  static_cast<int>(field.size()), field.data());
    return;
  }
  // A field that fits keeps the picture's width exactly.
  if (field.empty() || field[0] != '%') {
    VX_FUZZ_CHECK(field.size() == span.end - span.begin, "%a shows as '%.*s' in %zu places", v,
                  static_cast<int>(field.size()), field.data(), span.end - span.begin);
  }
  check_field_value(v, field, span.decimals);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::fuzz::Reader in(data, size);
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(in.byte()) << (8 * i);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  const std::string_view picture = in.rest();

  check_number_text(v);
  check_picture(v, picture);
  return 0;
}
