// The ways a tyre's diameter is written: a number of inches ("28", "28in",
// "28\""), of millimetres ("711mm") or centimetres ("71.1cm"), a metric size
// ("275/65R18", "P" or "LT" in front or "LT" after, "ZR" for "R", and the
// service description after a blank: "LT285/75R16 126/123R"), a flotation
// size ("33x12.50R15", "33x12.50R15LT", the bias-ply "33x12.50-15"), or the
// revolutions the tyre makes in a mile ("640rpmi"). Each comes out as an
// exact decimal and the exact ratio that turns it into inches.
#pragma once

#include <optional>
#include <string_view>

#include "drivetrain/exact_ratio.h"

namespace vx::drivetrain {

struct TireLength {
  // How it was written: inches as a number, a length in another unit, a
  // size of the sidewall, or a count of revolutions per mile.
  enum class Form { INCHES, METRIC_LENGTH, SIZE, REVS_PER_MILE };

  Decimal value;
  ExactRatio to_inches;
  Form form = Form::INCHES;
  // The unit as the text wrote it, for showing a value of a range: "", "in",
  // "\"", "mm" or "cm" (a size or a revolution count has none: it is not stepped).
  std::string_view unit;
};

// A length with an optional unit: a plain number (inches), "in", "\"", "mm"
// or "cm" after it (either case).
std::optional<TireLength> read_tire_length(std::string_view text);

// Any of the forms above.
std::optional<TireLength> read_tire_size(std::string_view text);

// The diameter of a tyre that turns `revs` times in a mile (revs not zero).
TireLength tire_of_revs_per_mile(const Decimal& revs);

}  // namespace vx::drivetrain
