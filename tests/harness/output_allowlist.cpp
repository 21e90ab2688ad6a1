// The allowlist of bytes a program may send to the terminal.
#include "tests/harness/output_allowlist.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "console/cp437.h"

namespace vx::test {
namespace {

bool sgr_allowed(const std::string& params, ColorForm form) {
  std::vector<int> ps;
  std::istringstream in(params);
  for (std::string p; std::getline(in, p, ';');) ps.push_back(p.empty() ? 0 : std::stoi(p));
  for (size_t i = 0; i < ps.size(); ++i) {
    int v = ps[i];
    if (v == 0 || v == 5 || v == 25) continue;
    bool ansi = (v >= 30 && v <= 37) || (v >= 40 && v <= 47) || (v >= 90 && v <= 97);
    if (ansi && form == ColorForm::ANSI16) continue;
    if ((v == 38 || v == 48) && form == ColorForm::CUBE256 && i + 2 < ps.size() && ps[i + 1] == 5 &&
        ps[i + 2] >= 16 && ps[i + 2] <= 255) {
      i += 2;
      continue;
    }
    if ((v == 38 || v == 48) && form == ColorForm::DIRECT && i + 4 < ps.size() && ps[i + 1] == 2 &&
        ps[i + 2] <= 255 && ps[i + 3] <= 255 && ps[i + 4] <= 255) {
      i += 4;
      continue;
    }
    return false;
  }
  return true;
}

// DEC private modes the program's terminal setup sets or resets.
bool dec_mode_allowed(char final, const std::string& params) {
  // Only 'l' is accepted for these. The whole parameter text is compared, so a sequence naming two
  // modes at once is refused.
  if (final == 'l' && (params == "9" || params == "1000" || params == "1002" || params == "1003")) {
    return true;  // mouse reporting off
  }
  return (final == 'h' || final == 'l') &&
         (params == "7" || params == "25" || params == "1049" || params == "2004");
}

bool csi_allowed(char final, const std::string& params, const OutputRules& rules) {
  const bool one_number = params.find(';') == std::string::npos;
  switch (final) {
    case 'H':
      return std::count(params.begin(), params.end(), ';') <= 1;
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'G':
      return one_number;
    case 'J':
      return params == "2";
    case 'X':
      return rules.erase_in_color && one_number;
    case 'K':
      return rules.erase_in_color && params.empty();
    case 'm':
      return sgr_allowed(params, rules.colors);
    default:
      return false;
  }
}

}  // namespace

::testing::AssertionResult only_allowed_output(std::string_view out, OutputRules rules) {
  // Quotes up to 16 bytes from the offending one, with a leading ESC spelled out so that the
  // message does not act on the terminal showing it.
  auto fail = [&out](size_t at, std::string_view why) {
    std::string around(out.substr(at, 16));
    if (!around.empty() && around[0] == '\x1b') around.replace(0, 1, "<ESC>");
    return ::testing::AssertionFailure()
           << why << " at byte " << at << " of " << out.size() << ": \"" << around << "\"";
  };
  size_t i = 0;
  // Each turn consumes one whole unit: a CSI sequence, a permitted control byte or a UTF-8
  // character. The first one refused ends the check.
  while (i < out.size()) {
    auto b = static_cast<unsigned char>(out[i]);
    if (b == 0x1b) {
      if (i + 1 >= out.size() || out[i + 1] != '[') return fail(i, "ESC not starting a CSI");
      size_t j = i + 2;
      const bool dec_mode = j < out.size() && out[j] == '?';
      if (dec_mode) ++j;
      const size_t first = j;
      while (j < out.size() && (std::isdigit(static_cast<unsigned char>(out[j])) || out[j] == ';'))
        ++j;
      if (j >= out.size()) return fail(i, "unfinished CSI");
      const std::string params(out.substr(first, j - first));
      // The first byte that is neither digit nor ';' is taken as final, so an intermediate byte
      // such as a space lands here and is refused.
      const char final = out[j];
      const bool ok = dec_mode ? rules.terminal_setup && dec_mode_allowed(final, params)
                               : csi_allowed(final, params, rules);
      if (!ok) return fail(i, "sequence not on the allowlist");
      i = j + 1;
      continue;
    }
    // A line feed passes only straight after a carriage return.
    if (b == '\r' || b == '\b' || (b == '\n' && i > 0 && out[i - 1] == '\r') ||
        (b == '\a' && rules.terminal_setup)) {
      ++i;
      continue;
    }
    if (b < 0x20 || b == 0x7f) return fail(i, "control byte");
    // C0 and C1 could only start overlong forms, so two-byte leads begin at C2. Four-byte leads
    // get 0 and are refused.
    int len = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : 0;
    if (len == 0 || i + len > out.size()) return fail(i, "not UTF-8");
    char32_t cp = len == 1 ? b : len == 2 ? b & 0x1F : b & 0x0F;
    for (int k = 1; k < len; ++k) {
      auto cb = static_cast<unsigned char>(out[i + k]);
      if ((cb & 0xC0) != 0x80) return fail(i, "not UTF-8");
      // Each continuation byte adds six bits: E2 95 91 goes from 0x2 to 0x95 to 0x2551.
      cp = (cp << 6) | (cb & 0x3F);
    }
    // Refuses three-byte forms of values that fit in two, such as E0 80 80, and surrogates.
    if ((len == 3 && cp < 0x800) || (cp >= 0xD800 && cp <= 0xDFFF)) return fail(i, "not UTF-8");
    // These are valid UTF-8, but a terminal may act on them: U+009B can stand for ESC [.
    if (cp >= 0x80 && cp <= 0x9F) return fail(i, "C1 control");
    if (!cp437_from_unicode(cp)) return fail(i, "not a code page 437 glyph");
    i += len;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace vx::test
