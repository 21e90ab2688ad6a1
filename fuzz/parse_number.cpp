// Fuzz target: parse_number on arbitrary texts.
//
// The text sits in a heap buffer of exactly its size, so AddressSanitizer
// catches a read past its end. parse_number may only return a double or throw
// TypeMismatch or Overflow (anything else escapes and counts as a crash). A
// value it returns is finite, below the largest double, never -0, and the same
// whatever blanks stand before the text; its number_text reads back within
// the rounding and is exact from then on. The "&" forms take no sign: a sign
// and then "&" is a number without digits, 0, whatever follows.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "console/numbers/number_parse.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/number_check.h"

namespace {

enum class Outcome { VALUE, TYPE_MISMATCH, OVERFLOW };

Outcome parse(std::string_view text, double& value) {
  try {
    value = vx::parse_number(text);
    return Outcome::VALUE;
  } catch (const vx::TypeMismatch&) {
    return Outcome::TYPE_MISMATCH;
  } catch (const vx::Overflow&) {
    return Outcome::OVERFLOW;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<char[]> exact(new char[size]);
  if (size > 0) std::memcpy(exact.get(), data, size);
  const std::string_view text(exact.get(), size);

  double v = 0;
  const Outcome outcome = parse(text, v);
  if (outcome == Outcome::VALUE) {
    VX_FUZZ_CHECK(std::isfinite(v), "parse_number gave %a", v);
    VX_FUZZ_CHECK(std::fabs(v) < std::numeric_limits<double>::max(), "the largest double: %a", v);
    VX_FUZZ_CHECK(!(v == 0 && std::signbit(v)), "parse_number gave -0");
    vx::fuzz::check_text_round_trip(v);
  }

  // Leading blanks, tabs and line feeds are skipped.
  std::string padded = " \t\n" + std::string(text);
  double pv = 0;
  const Outcome padded_outcome = parse(padded, pv);
  VX_FUZZ_CHECK(padded_outcome == outcome, "leading blanks change the outcome");
  if (outcome == Outcome::VALUE) {
    VX_FUZZ_CHECK(std::memcmp(&pv, &v, sizeof v) == 0, "leading blanks change %a to %a", v, pv);
  }

  for (const char* sign : {"-&", "+ \t&"}) {
    double sv = 1;
    const Outcome signed_outcome = parse(sign + std::string(text), sv);
    VX_FUZZ_CHECK(signed_outcome == Outcome::VALUE && sv == 0 && !std::signbit(sv),
                  "a sign before \"&\" gives %a", sv);
  }
  return 0;
}
