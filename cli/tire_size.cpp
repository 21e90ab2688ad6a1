// Tyre sizes as they are printed on the sidewall, read exactly.
#include "cli/tire_size.h"

#include <cctype>
#include <string>

namespace vx::cli {
namespace {

bool ends_with_nocase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[text.size() - suffix.size() + i]);
    if (std::tolower(c) != suffix[i]) return false;
  }
  return true;
}

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// A positive number of the sidewall: digits and at most one point, no sign
// and no exponent.
std::optional<Decimal> read_size_number(std::string_view text) {
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos) {
    return std::nullopt;
  }
  std::optional<Decimal> v = Decimal::read(text);
  if (!v || v->is_zero()) return std::nullopt;
  return v;
}

// Splits at the first of `separators` (either case); nothing without one.
std::optional<std::pair<std::string_view, std::string_view>> split_at(std::string_view text,
                                                                      std::string_view separators) {
  const std::size_t at = text.find_first_of(separators);
  if (at == std::string_view::npos) return std::nullopt;
  return std::pair{text.substr(0, at), text.substr(at + 1)};
}

}  // namespace

std::optional<TireLength> read_tire_length(std::string_view text) {
  Ratio ratio;
  if (ends_with_nocase(text, "mm")) {
    ratio.den = kMillimetresPerInch;
    text.remove_suffix(2);
  } else if (ends_with_nocase(text, "in")) {
    text.remove_suffix(2);
  }
  std::optional<Decimal> v = Decimal::read(text);
  if (!v) return std::nullopt;
  return TireLength{*v, ratio};
}

std::optional<TireLength> read_tire_size(std::string_view text) {
  if (std::optional<TireLength> length = read_tire_length(text)) return length;

  // The service marks around the size: "P" (passenger) or "LT" (light truck)
  // before a metric size, "LT" after a flotation or metric one.
  std::string_view size = text;
  if (starts_with_nocase(size, "lt")) {
    size.remove_prefix(2);
  } else if (starts_with_nocase(size, "p")) {
    size.remove_prefix(1);
  }
  if (ends_with_nocase(size, "lt")) size.remove_suffix(2);

  // WIDTH/ASPECT R RIM (or ZR), the width in millimetres, the aspect in per cent of
  // it: the diameter is the rim and two sidewalls, RIM + 2 x WIDTH x
  // ASPECT / 100 / 25.4 inches, that is (RIM x 1270 + WIDTH x ASPECT) / 1270.
  if (auto width_rest = split_at(size, "/")) {
    auto aspect_rim = split_at(width_rest->second, "Rr");
    if (!aspect_rim) return std::nullopt;
    // "ZR": the older way of marking a speed rating above 240 km/h.
    std::string_view aspect_text = aspect_rim->first;
    if (ends_with_nocase(aspect_text, "z")) aspect_text.remove_suffix(1);
    auto width = read_size_number(width_rest->first);
    auto aspect = read_size_number(aspect_text);
    auto rim = read_size_number(aspect_rim->second);
    if (!width || !aspect || !rim) return std::nullopt;
    const Decimal per_inch(1270);
    return TireLength{*rim * per_inch + *width * *aspect, Ratio{Decimal(1), per_inch}};
  }
  // DIAMETER x WIDTH R RIM, all in inches.
  if (auto diameter_rest = split_at(size, "xX")) {
    auto width_rim = split_at(diameter_rest->second, "Rr");
    if (!width_rim) return std::nullopt;
    auto diameter = read_size_number(diameter_rest->first);
    if (!diameter || !read_size_number(width_rim->first) || !read_size_number(width_rim->second)) {
      return std::nullopt;
    }
    return TireLength{*diameter, Ratio{}};
  }
  return std::nullopt;
}

}  // namespace vx::cli
