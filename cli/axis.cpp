// Reading an option's values, lists and ranges, and stepping through them.
#include "cli/axis.h"

#include <cmath>
#include <limits>

#include "cli/errors.h"
#include "cli/quoted_text.h"
#include "cli/tire_size.h"

namespace vx::cli {
namespace {

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

class AxisReader {
 public:
  AxisReader(std::string_view option, ValueKind kind, const Ratio& unit, bool shown_as_given,
             std::int64_t max_values)
      : option_(option),
        kind_(kind),
        unit_(unit),
        shown_as_given_(shown_as_given),
        max_values_(max_values) {}

  [[noreturn]] void fail(const std::string& what, std::string_view text) const {
    throw BadArguments{std::string(option_) + ": " + what + ": " + quoted(std::string(text))};
  }

  // A value as given, with its ratios.
  Segment single(std::string_view item) const {
    Segment s;
    if (kind_ == ValueKind::TIRE) {
      const std::optional<TireLength> length = read_tire_size(item);
      if (!length) fail("not a tyre diameter or size", item);
      s.from = length->value;
      s.to_solver = s.to_shown = length->to_inches;
    } else {
      const std::optional<Decimal> v = Decimal::read(item);
      if (!v) fail("not a number", item);
      s.from = *v;
      s.to_solver = unit_;
      s.to_shown = shown_as_given_ ? Ratio{} : unit_;
    }
    return s;
  }

  // The value in both units. A number beyond the double range, or one not
  // zero that would read as zero, is refused: it would be solved as some
  // other number.
  AxisValue value_of(const Decimal& v, const Segment& s, std::string_view item) const {
    const std::optional<double> solver = nearest_double(v, s.to_solver);
    const std::optional<double> shown = nearest_double(v, s.to_shown);
    if (!solver || !shown || (!v.is_zero() && (*solver == 0 || *shown == 0))) {
      fail("out of range", item);
    }
    return {*solver, *shown};
  }

  // FROM:TO:STEP; `end` gets TO.
  Segment range(std::string_view item, Decimal& end) const {
    const std::vector<std::string_view> parts = split(item, ':');
    if (parts.size() != 3) fail("a range is FROM:TO:STEP", item);
    Segment s[3];
    for (int i = 0; i < 3; ++i) {
      if (kind_ == ValueKind::TIRE) {
        const std::optional<TireLength> length = read_tire_length(parts[i]);
        if (!length) fail("not a length in inches or millimetres", parts[i]);
        s[i].from = length->value;
        s[i].to_solver = s[i].to_shown = length->to_inches;
        if (s[i].to_solver != s[0].to_solver) fail("a range takes one unit", item);
      } else {
        s[i] = single(parts[i]);
      }
      value_of(s[i].from, s[i], parts[i]);
    }
    Segment r = s[0];
    r.step = s[2].from;
    if (r.step.is_zero() || r.step.is_negative()) fail("the step must be above 0", item);
    if (s[1].from < r.from) fail("the range runs the wrong way", item);
    end = s[1].from;
    return r;
  }

  void add(Axis& axis, Segment s, const Decimal& end, std::string_view item) const {
    // Every value of a range once: how many there are, none of them zero,
    // and the one nearest zero, which is not an end when the range crosses it.
    Decimal nearest_zero = s.from, last = s.from;
    s.count = 0;
    for (Decimal v = s.from; v <= end; v = v + s.step) {
      if (v.is_zero()) fail("0 in a list or range (the unknown is 0 alone)", item);
      if (compare_magnitude(v, nearest_zero) < 0) nearest_zero = v;
      last = v;
      if (++s.count + axis.count > max_values_) {
        fail("more values than a table has rows (" + std::to_string(max_values_) + ")", item);
      }
      if (s.step.is_zero()) break;
    }
    s.first = value_of(s.from, s, item);
    bool first = axis.count == 0;
    for (const Decimal* v : {&s.from, &last, &nearest_zero}) {
      const AxisValue value = value_of(*v, s, item);
      if (first || std::fabs(value.solver) < std::fabs(axis.smallest.solver)) axis.smallest = value;
      if (first || std::fabs(value.solver) > std::fabs(axis.largest.solver)) axis.largest = value;
      if (value.solver < 0) axis.has_negative = true;
      first = false;
    }
    axis.count += s.count;
    axis.segments.push_back(std::move(s));
  }

  Axis read(std::string_view text) const {
    Axis axis;
    const std::vector<std::string_view> items = split(text, ',');
    axis.listed = items.size() > 1 || text.find(':') != std::string_view::npos;
    for (std::string_view item : items) {
      if (item.empty() && items.size() > 1) fail("an empty value in a list", text);
      Segment s;
      Decimal end;
      if (item.find(':') != std::string_view::npos) {
        s = range(item, end);
      } else {
        s = single(item);
        end = s.from;
        if (!axis.listed && s.from.is_zero()) {  // the unknown
          axis.segments.push_back(s);
          axis.count = 1;
          return axis;
        }
      }
      add(axis, std::move(s), end, item);
    }
    return axis;
  }

 private:
  std::string_view option_;
  ValueKind kind_;
  Ratio unit_;
  bool shown_as_given_;
  std::int64_t max_values_;
};

}  // namespace

Axis read_axis(std::string_view option, std::string_view text, ValueKind kind, const Ratio& unit,
               bool shown_as_given, std::int64_t max_values) {
  return AxisReader(option, kind, unit, shown_as_given, max_values).read(text);
}

Axis constant_axis(double value) {
  Axis axis;
  Segment s;
  s.from = Decimal::of_double(value);
  s.first = {value, value};
  axis.segments.push_back(s);
  axis.count = 1;
  axis.smallest = axis.largest = s.first;
  axis.has_negative = value < 0;
  return axis;
}

AxisCursor::AxisCursor(const Axis& axis) : axis_(&axis) {
  load();
}

bool AxisCursor::advance() {
  bool wrapped = false;
  if (++index_ == axis_->segments[segment_].count) {
    index_ = 0;
    if (++segment_ == axis_->segments.size()) {
      segment_ = 0;
      wrapped = true;
    }
  }
  load();
  return wrapped;
}

void AxisCursor::load() {
  const Segment& s = axis_->segments[segment_];
  if (index_ == 0) {
    value_ = s.first;
    if (s.count > 1) current_ = s.from;
    return;
  }
  // Checked when the axis was read: every value converts.
  current_ = current_ + s.step;
  constexpr double kInf = std::numeric_limits<double>::infinity();
  value_.solver = nearest_double(current_, s.to_solver).value_or(kInf);
  // Most values are shown in the unit the solver takes.
  value_.shown = s.to_shown == s.to_solver ? value_.solver
                                           : nearest_double(current_, s.to_shown).value_or(kInf);
}

}  // namespace vx::cli
