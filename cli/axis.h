// One quantity as given on the command line: a single value, or a list of
// values and ranges, each in the unit the option names. Its values are
// produced one at a time (a range is never spelt out in memory), and its
// smallest and largest magnitudes are known before any row is written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/unit_ratio.h"

namespace vx::cli {

// A value of an axis, in both units.
struct AxisValue {
  double solver = 0;
  double shown = 0;
};

// What an option's values mean.
enum class ValueKind {
  PLAIN,  // a number in the option's own unit
  TIRE,   // inches, millimetres or a tyre size, shown and solved in inches
};

// A run of values: from, from + step, ... (count of them; step unused for one).
struct Segment {
  Decimal from;
  Decimal step;
  std::int64_t count = 1;
  Ratio to_solver;  // from the value as given to the unit the solver takes
  Ratio to_shown;   // from the value as given to the unit shown
  AxisValue first;  // the value of `from`
};

struct Axis {
  std::vector<Segment> segments;
  std::int64_t count = 0;  // values in all
  bool listed = false;     // written as a list or a range, even of one value
  AxisValue smallest;      // the value of least magnitude
  AxisValue largest;       // the value of greatest magnitude
  bool has_negative = false;

  // A single value of exactly zero: the unknown.
  bool is_unknown_marker() const {
    return !listed && segments.size() == 1 && segments[0].from.is_zero();
  }
};

// Reads an option's text. `option` names it in messages; `unit` is the ratio
// from its plain numbers to the solver's unit (km/h to miles per hour, say),
// and `shown_as_given` keeps them in their own unit for showing. At most
// `max_values` values (the rows a table may have); more is an error.
// Throws BadArguments.
Axis read_axis(std::string_view option, std::string_view text, ValueKind kind, const Ratio& unit,
               bool shown_as_given, std::int64_t max_values);

// A single value that stands for the whole axis (the overdrive ratio of 1
// when it is not given).
Axis constant_axis(double value);

// Steps through an axis's values, first to last, and round again.
class AxisCursor {
 public:
  explicit AxisCursor(const Axis& axis);
  const AxisValue& value() const { return value_; }
  // The next value; true when it wrapped round to the first.
  bool advance();

 private:
  void load();
  const Axis* axis_;
  std::size_t segment_ = 0;
  std::int64_t index_ = 0;
  Decimal current_;
  AxisValue value_;
};

}  // namespace vx::cli
