// Tyre sizes as they are printed on the sidewall, read exactly.
#include "drivetrain/tire_size.h"

#include <cctype>
#include <string>

namespace vx::drivetrain {

namespace {

// Inches in a mile, and pi to 100 decimals: the diameter of a tyre that
// turns R times in a mile is 63360 / (pi x R) inches, rounded once.
const Decimal kInchesPerMile(63360);
const Decimal kPi(false,
                  "31415926535897932384626433832795028841971693993751"
                  "058209749445923078164062862089986280348253421170679",
                  -100);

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

// Splits at the first of `separators`; nothing without one.
std::optional<std::pair<std::string_view, std::string_view>> split_at(std::string_view text,
                                                                      std::string_view separators) {
  const std::size_t at = text.find_first_of(separators);
  if (at == std::string_view::npos) return std::nullopt;
  return std::pair{text.substr(0, at), text.substr(at + 1)};
}

bool all_digits(std::string_view text, std::size_t min, std::size_t max) {
  return text.size() >= min && text.size() <= max &&
         text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The service description after a size: a load index (or two, single and
// dual, "126/123") and a speed symbol, a letter: "113T".
bool is_service_description(std::string_view text) {
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text.back()))) return false;
  text.remove_suffix(1);
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return all_digits(text, 2, 3);
  return all_digits(text.substr(0, slash), 2, 3) && all_digits(text.substr(slash + 1), 2, 3);
}

}  // namespace

std::optional<TireLength> read_tire_length(std::string_view text) {
  TireLength length;
  if (ends_with_nocase(text, "mm")) {
    length.to_inches.den = Decimal(false, "254", -1);
    length.unit = "mm";
    length.form = TireLength::Form::METRIC_LENGTH;
    text.remove_suffix(2);
  } else if (ends_with_nocase(text, "cm")) {
    length.to_inches.den = Decimal(false, "254", -2);
    length.unit = "cm";
    length.form = TireLength::Form::METRIC_LENGTH;
    text.remove_suffix(2);
  } else if (ends_with_nocase(text, "in")) {
    length.unit = "in";
    text.remove_suffix(2);
  } else if (text.ends_with('"')) {
    length.unit = "\"";
    text.remove_suffix(1);
  }
  std::optional<Decimal> v = Decimal::read(text);
  if (!v) return std::nullopt;
  length.value = *v;
  return length;
}

TireLength tire_of_revs_per_mile(const Decimal& revs) {
  TireLength length;
  length.value = kInchesPerMile;
  length.to_inches.den = kPi * revs;
  length.form = TireLength::Form::REVS_PER_MILE;
  return length;
}

std::optional<TireLength> read_tire_size(std::string_view text) {
  if (std::optional<TireLength> length = read_tire_length(text)) return length;

  if (ends_with_nocase(text, "rpmi")) {
    std::optional<Decimal> revs = read_size_number(text.substr(0, text.size() - 4));
    if (!revs) return std::nullopt;
    return tire_of_revs_per_mile(*revs);
  }

  // The service description, after a blank, says nothing of the diameter.
  std::string_view size = text;
  if (const std::size_t blank = size.find(' '); blank != std::string_view::npos) {
    const std::size_t after = size.find_first_not_of(' ', blank);
    if (after == std::string_view::npos || !is_service_description(size.substr(after))) {
      return std::nullopt;
    }
    size = size.substr(0, blank);
  }
  // The service marks around the size: "P" (passenger) or "LT" (light truck)
  // before a metric size, "LT" after a flotation or metric one.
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
    return TireLength{*rim * per_inch + *width * *aspect, ExactRatio{Decimal(1), per_inch},
                      TireLength::Form::SIZE, ""};
  }
  // DIAMETER x WIDTH R RIM (radial) or DIAMETER x WIDTH - RIM (bias ply),
  // all in inches.
  if (auto diameter_rest = split_at(size, "xX")) {
    auto width_rim = split_at(diameter_rest->second, "Rr-");
    if (!width_rim) return std::nullopt;
    auto diameter = read_size_number(diameter_rest->first);
    if (!diameter || !read_size_number(width_rim->first) || !read_size_number(width_rim->second)) {
      return std::nullopt;
    }
    return TireLength{*diameter, ExactRatio{}, TireLength::Form::SIZE, ""};
  }
  return std::nullopt;
}

}  // namespace vx::drivetrain
