// One quantity as given on the command line: a single value, or a list of
// values and ranges, each in the unit the option names. Its values are
// produced one at a time (a range is never spelt out in memory), and its
// smallest and largest magnitudes are known before any row is written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/numbers/decimal.h"
#include "drivetrain/exact_ratio.h"
#include "drivetrain/tire_size.h"

namespace vx::cli {

using drivetrain::ExactRatio;

// A value of an axis, in both units.
struct AxisValue {
  double solver = 0;
  double shown = 0;
};

// What an option's values mean.
enum class ValueKind {
  PLAIN,  // a number in the option's own unit
  RATIO,  // a ratio: a number, 4.10:1 or tooth counts 41/11
  TIRE,   // inches, another length, a tyre size or revolutions per mile, in inches
  REVS,   // revolutions per mile, as a tyre diameter in inches
};

// Values from + i x step, i from 0 to count - 1, where each is an integer
// n x 10^power and its value in a unit is (n x mult) / den with both terms
// exact doubles: one division, the exact quotient rounded once, with no
// decimal arithmetic for each row.
struct FastLine {
  std::int64_t first = 0;  // n x mult of the first value
  std::int64_t step = 0;   // of the step
  double den = 1;

  double at(std::int64_t i) const { return static_cast<double>(first + i * step) / den; }
};

// A run of values: from, from + step, ... (count of them; step unused for one).
struct Segment {
  Decimal from;
  Decimal step;
  std::int64_t count = 1;
  ExactRatio to_solver;  // from the value as given to the unit the solver takes
  ExactRatio to_shown;   // from the value as given to the unit shown
  AxisValue first;       // the value of `from`
  // A single value: its shortest exact form ("4.1" for 4.10, "41/11") or,
  // for a tyre not in inches, its inches' shortest text; and the text as
  // written, for the tire_size column.
  std::string text;
  std::string written;
  // A range of tyre lengths in millimetres or centimetres: the unit shown
  // after each value in the tire_size column.
  std::string_view unit;
  bool sized = false;  // a tyre not given in inches
  // The range's values as integers at 10^power, where they fit.
  bool fast = false;
  long long power = 0;
  std::int64_t n_first = 0, n_step = 0;
  FastLine solver_line, shown_line;
};

struct Axis {
  std::vector<Segment> segments;
  std::int64_t count = 0;  // values in all
  bool listed = false;     // written as a list or a range, even of one value
  // The non-zero values of least and greatest magnitude (nothing when all
  // are zero).
  std::optional<AxisValue> smallest, largest;
  // The same exactly, in the solver's unit.
  std::optional<ExactRatio> smallest_exact, largest_exact;
  bool has_negative = false;
  // A 0 among the values of a list or range, and the item that holds it.
  bool has_zero = false;
  std::string zero_item;
  bool sized = false;  // some value is a tyre not given in inches

  // A single value of exactly zero: the unknown.
  bool is_unknown_marker() const {
    return !listed && segments.size() == 1 && segments[0].from.is_zero();
  }
  // The single value, as given: the first of the first segment.
  const Segment& single() const { return segments.front(); }
};

struct AxisRules {
  ValueKind kind = ValueKind::PLAIN;
  // From plain numbers to the solver's unit (km/h to miles per hour, say);
  // `shown_as_given` keeps them in their own unit for showing.
  ExactRatio unit;
  bool shown_as_given = false;
  // At most this many values (the rows a table may have); more is an error.
  std::int64_t max_values = 1;
};

// Reads an option's text; `option` names it in messages. Throws BadArguments.
// A list of two whole numbers ("3,73") is refused: it could be one number
// written with a decimal comma.
Axis read_axis(std::string_view option, std::string_view text, const AxisRules& rules);

// A single value that stands for the whole axis (the overdrive ratio of 1
// when it is not given).
Axis constant_axis(double value);

// Steps through an axis's values, first to last, and round again.
class AxisCursor {
 public:
  // With `texts`, text() and written() follow the values.
  explicit AxisCursor(const Axis& axis, bool texts = false);
  const AxisValue& value() const { return value_; }
  // The value as given, exactly: a decimal in the option's own unit.
  Decimal exact() const;
  // The shortest exact form of the value as given; and for a tyre not in
  // inches, how it was written (empty for one in inches).
  const std::string& text() const { return text_; }
  const std::string& written() const { return written_; }
  // The value's place in the axis, from 0.
  std::int64_t ordinal() const { return ordinal_; }
  // The exact value in the solver's unit.
  ExactRatio exact_in_solver_unit() const;
  // The next value; true when it wrapped round to the first.
  bool advance();
  // The widest text() and written() of all the axis's values.
  static std::pair<std::size_t, std::size_t> widest_texts(const Axis& axis);

 private:
  void load();
  const Axis* axis_;
  bool texts_;
  std::size_t segment_ = 0;
  std::int64_t index_ = 0;
  std::int64_t ordinal_ = 0;
  Decimal current_;
  AxisValue value_;
  std::string text_, written_;
};

}  // namespace vx::cli
