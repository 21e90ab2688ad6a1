// The ways a tyre's diameter can be written: a number of inches ("28",
// "28in"), of millimetres ("711mm"), a metric size ("275/65R18", "P" or "LT"
// in front, "ZR" for "R") or a flotation size ("33x12.50R15"). Each comes out as an exact
// decimal and the ratio that turns it into inches.
#pragma once

#include <optional>
#include <string_view>

#include "cli/unit_ratio.h"

namespace vx::cli {

struct TireLength {
  Decimal value;
  Ratio to_inches;
};

// A length with an optional unit: a plain number (inches), "in" or "mm" after it.
std::optional<TireLength> read_tire_length(std::string_view text);

// Any of the forms above.
std::optional<TireLength> read_tire_size(std::string_view text);

}  // namespace vx::cli
