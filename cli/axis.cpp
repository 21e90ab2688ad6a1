// Reading an option's values, lists and ranges, and stepping through them.
#include "cli/axis.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "cli/errors.h"
#include "cli/number_texts.h"
#include "cli/quoted_text.h"

namespace vx::cli {
namespace {

using drivetrain::TireLength;

// Empty parts are kept, so "1,,2" gives three parts and an empty text gives one empty part;
// callers can then refuse them. The parts are views into text and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

bool all_digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Doubles hold every integer up to 2^53 exactly.
constexpr std::int64_t kExact = std::int64_t{1} << 53;

// d / 10^power, when that is an integer of at most 18 digits.
std::optional<std::int64_t> integer_at(const Decimal& d, long long power) {
  if (d.is_zero()) return 0;
  const long long zeros = d.last_power() - power;
  if (zeros < 0 || static_cast<long long>(d.digits().size()) + zeros > 18) return std::nullopt;
  std::int64_t n = 0;
  for (char c : d.digits()) n = n * 10 + (c - '0');
  for (long long i = 0; i < zeros; ++i) n *= 10;
  return d.is_negative() ? -n : n;
}

Decimal decimal_of(std::int64_t n, long long power) {
  char buf[24];
  const std::uint64_t magnitude =
      n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  const auto r = std::to_chars(buf, buf + sizeof buf, magnitude);
  return Decimal(n < 0, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)), power);
}

std::optional<std::int64_t> times_pow10(std::int64_t n, long long zeros) {
  for (long long i = 0; i < zeros; ++i) {
    if (__builtin_mul_overflow(n, 10, &n)) return std::nullopt;
  }
  return n;
}

// The values n x 10^power (n from first to last) times `ratio`, as FastLine
// terms, when every term is an exact double.
std::optional<FastLine> fast_line(std::int64_t first, std::int64_t step, std::int64_t last,
                                  long long power, const ExactRatio& ratio) {
  const std::optional<std::int64_t> n = integer_at(ratio.num, ratio.num.last_power());
  const std::optional<std::int64_t> d = integer_at(ratio.den, ratio.den.last_power());
  if (!n || !d || *d == 0) return std::nullopt;
  const long long shift = power + ratio.num.last_power() - ratio.den.last_power();
  std::optional<std::int64_t> mult = shift >= 0 ? times_pow10(*n, shift) : n;
  std::optional<std::int64_t> den = shift >= 0 ? d : times_pow10(*d, -shift);
  if (!mult || !den) return std::nullopt;
  if (*den < 0) {
    *den = -*den;
    *mult = -*mult;
  }
  FastLine line;
  std::int64_t end = 0;
  if (__builtin_mul_overflow(first, *mult, &line.first) ||
      __builtin_mul_overflow(step, *mult, &line.step) ||
      __builtin_mul_overflow(last, *mult, &end)) {
    return std::nullopt;
  }
  if (*den > kExact || line.first > kExact || line.first < -kExact || end > kExact ||
      end < -kExact) {
    return std::nullopt;
  }
  line.den = static_cast<double>(*den);
  return line;
}

class AxisReader {
 public:
  AxisReader(std::string_view option, const AxisRules& rules) : option_(option), rules_(rules) {}

  // `what` as a view: a literal stays whole in the program, where a string
  // built from it would be cut into the compiler's 16-byte pieces (which
  // lintian then reads as misspelt words).
  [[noreturn]] void fail(std::string_view what, std::string_view text) const {
    std::string message(option_);
    message.append(": ").append(what).append(": ").append(quoted(std::string(text)));
    throw BadArguments{message};
  }

  bool is_range(std::string_view item) const {
    // A ratio's "4.10:1" has one colon; a range always has two.
    const std::size_t colons = static_cast<std::size_t>(std::count(item.begin(), item.end(), ':'));
    return rules_.kind == ValueKind::RATIO ? colons >= 2 : colons >= 1;
  }

  // A value as given, with its ratios.
  Segment single(std::string_view item) const {
    Segment s;
    s.to_solver = rules_.unit;
    s.to_shown = rules_.shown_as_given ? ExactRatio{} : rules_.unit;
    switch (rules_.kind) {
      case ValueKind::PLAIN: {
        const std::optional<Decimal> v = Decimal::read(item);
        if (!v) fail("not a number", item);
        s.from = *v;
        s.text = decimal_text(s.from, Exponent::FAR);
        break;
      }
      case ValueKind::RATIO: {
        const std::optional<ExactRatio> r = drivetrain::read_ratio(item);
        if (!r) fail("not a ratio", item);
        s.from = r->num;
        s.to_solver = s.to_shown = ExactRatio{Decimal(1), r->den};
        s.text = decimal_text(r->num, Exponent::FAR);
        if (r->den != Decimal(1)) s.text += "/" + decimal_text(r->den, Exponent::FAR);
        break;
      }
      case ValueKind::TIRE:
      case ValueKind::REVS: {
        std::optional<TireLength> length;
        if (rules_.kind == ValueKind::TIRE) {
          length = drivetrain::read_tire_size(item);
          if (!length) fail("not a tyre diameter or size", item);
        } else {
          const std::optional<Decimal> revs = Decimal::read(item);
          if (!revs || revs->is_negative() || revs->is_zero()) fail("not a count above 0", item);
          length = drivetrain::tire_of_revs_per_mile(*revs);
        }
        s.from = length->value;
        s.to_solver = s.to_shown = length->to_inches;
        s.sized = length->form != TireLength::Form::INCHES;
        if (s.sized) {
          s.written = std::string(item) + (rules_.kind == ValueKind::REVS ? "rpmi" : "");
        } else {
          s.text = decimal_text(s.from, Exponent::FAR);
        }
        break;
      }
    }
    return s;
  }

  // The value in both units. A number beyond the double range, or one not
  // zero that would read as zero, is refused: it would be solved as some
  // other number.
  AxisValue value_of(const Decimal& v, const Segment& s, std::string_view item) const {
    const std::optional<double> solver = drivetrain::nearest_double(v, s.to_solver);
    const std::optional<double> shown = drivetrain::nearest_double(v, s.to_shown);
    if (!solver || !shown || (!v.is_zero() && (*solver == 0 || *shown == 0))) {
      fail("out of range", item);
    }
    return {*solver, *shown};
  }

  // FROM:TO:STEP; `end` gets TO.
  Segment range(std::string_view item, Decimal& end) const {
    const std::vector<std::string_view> parts = split(item, ':');
    if (parts.size() != 3) fail("a range is FROM:TO:STEP", item);
    if (rules_.kind == ValueKind::REVS)
      fail("a range of revolutions is not taken: list them", item);
    Segment s[3];
    for (int i = 0; i < 3; ++i) {
      if (rules_.kind == ValueKind::TIRE) {
        const std::optional<TireLength> length = drivetrain::read_tire_length(parts[i]);
        if (!length) fail("not a length in inches, millimetres or centimetres", parts[i]);
        s[i].from = length->value;
        s[i].to_solver = s[i].to_shown = length->to_inches;
        s[i].sized = length->form != TireLength::Form::INCHES;
        s[i].unit = length->unit;
        if (s[i].to_solver != s[0].to_solver) fail("a range takes one unit", item);
      } else {
        const std::optional<Decimal> v = Decimal::read(parts[i]);
        if (!v) fail("not a number", parts[i]);
        s[i].from = *v;
        s[i].to_solver = rules_.unit;
        s[i].to_shown = rules_.shown_as_given ? ExactRatio{} : rules_.unit;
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

  void too_many(std::string_view item) const {
    const std::string what =
        "more values than a table has rows (" + std::to_string(rules_.max_values) + ")";
    fail(what, item);
  }

  // The count of a range's values and its value nearest zero, by integers
  // where they fit; false where they do not.
  bool step_as_integers(Axis& axis, Segment& s, const Decimal& end, std::string_view item,
                        Decimal& last, std::optional<Decimal>& nearest_zero) const {
    const long long p = std::min({s.from.last_power(), s.step.last_power(), end.last_power()});
    const auto a = integer_at(s.from, p), b = integer_at(s.step, p), e = integer_at(end, p);
    constexpr std::int64_t kRoom = std::int64_t{1} << 61;
    if (!a || !b || !e || *a < -kRoom || *e > kRoom) return false;
    const std::int64_t count = (*e - *a) / *b + 1;
    if (count + axis.count > rules_.max_values) too_many(item);
    s.count = count;
    const std::int64_t n_last = *a + (count - 1) * *b;
    last = decimal_of(n_last, p);
    // The values on either side of 0, and 0 itself if it is one of them.
    std::optional<std::int64_t> near;
    if (*a >= 0) {
      near = *a != 0 ? *a : count > 1 ? std::optional(*b) : std::nullopt;
      if (*a == 0) axis.has_zero = true;
    } else if (n_last <= 0) {
      near = n_last != 0 ? n_last : count > 1 ? std::optional(-*b) : std::nullopt;
      if (n_last == 0) axis.has_zero = true;
    } else {
      const std::int64_t i0 = (-*a + *b - 1) / *b;  // the first value at or above 0
      std::int64_t above = *a + i0 * *b;
      if (above == 0) {
        axis.has_zero = true;
        above += *b;  // inside the range: its last value is above 0
      }
      const std::int64_t below = *a + (i0 - 1) * *b;
      near = -below <= above ? below : above;
    }
    if (near) nearest_zero = decimal_of(*near, p);
    if (axis.has_zero && axis.zero_item.empty()) axis.zero_item = item;

    const auto solver = fast_line(*a, *b, n_last, p, s.to_solver);
    const auto shown = fast_line(*a, *b, n_last, p, s.to_shown);
    if (solver && shown) {
      s.fast = true;
      s.power = p;
      s.n_first = *a;
      s.n_step = *b;
      s.solver_line = *solver;
      s.shown_line = *shown;
    }
    return true;
  }

  void add(Axis& axis, Segment s, const Decimal& end, std::string_view item) const {
    // Every value of a range once: how many there are, whether one is zero,
    // and the one nearest zero, which is not an end when the range crosses it.
    Decimal last = s.from;
    std::optional<Decimal> nearest_zero;
    if (s.from == end) {
      s.count = 1;
      if (s.from.is_zero()) {
        axis.has_zero = true;
        if (axis.zero_item.empty()) axis.zero_item = item;
      } else {
        nearest_zero = s.from;
      }
      if (axis.count + 1 > rules_.max_values) too_many(item);
    } else if (!step_as_integers(axis, s, end, item, last, nearest_zero)) {
      s.count = 0;
      for (Decimal v = s.from; v <= end; v = v + s.step) {
        if (v.is_zero()) {
          axis.has_zero = true;
          if (axis.zero_item.empty()) axis.zero_item = item;
        } else if (!nearest_zero || compare_magnitude(v, *nearest_zero) < 0) {
          nearest_zero = v;
        }
        last = v;
        if (++s.count + axis.count > rules_.max_values) too_many(item);
      }
    }
    s.first = value_of(s.from, s, item);
    if (s.count == 1 && s.sized) {
      s.text = shortest_text(s.first.solver);
      if (s.written.empty()) s.written = decimal_text(s.from, Exponent::FAR) + std::string(s.unit);
    } else if (s.count == 1 && s.text.empty()) {
      s.text = decimal_text(s.from, Exponent::FAR);
    }
    for (const Decimal* v : {&s.from, &last}) {
      if (!v->is_zero() && v->is_negative()) axis.has_negative = true;
    }
    for (const Decimal* v : {&s.from, &last, nearest_zero ? &*nearest_zero : nullptr}) {
      if (!v || v->is_zero()) continue;
      const AxisValue value = value_of(*v, s, item);
      if (!axis.smallest || std::fabs(value.solver) < std::fabs(axis.smallest->solver)) {
        axis.smallest = value;
        axis.smallest_exact = drivetrain::scaled(*v, s.to_solver);
      }
      if (!axis.largest || std::fabs(value.solver) > std::fabs(axis.largest->solver)) {
        axis.largest = value;
        axis.largest_exact = drivetrain::scaled(*v, s.to_solver);
      }
    }
    axis.sized = axis.sized || s.sized;
    axis.count += s.count;
    axis.segments.push_back(std::move(s));
  }

  Axis read(std::string_view text) const {
    Axis axis;
    const std::vector<std::string_view> items = split(text, ',');
    // "3,73" reads as 3.73 where the decimal mark is a comma.
    if (items.size() == 2 && all_digits(items[1]) &&
        all_digits(items[0].substr(items[0].starts_with('-') || items[0].starts_with('+')))) {
      throw BadArguments{std::string(option_) + ": " + quoted(std::string(text)) + " could be " +
                         std::string(items[0]) + "." + std::string(items[1]) +
                         " with a decimal comma: write " + std::string(items[0]) + "." +
                         std::string(items[1]) + " for one value, or " + std::string(items[0]) +
                         "," + std::string(items[1]) + ".0 for the list of two"};
    }
    axis.listed = items.size() > 1 || is_range(text);
    for (std::string_view item : items) {
      if (item.empty() && items.size() > 1) fail("an empty value in a list", text);
      Segment s;
      Decimal end;
      if (is_range(item)) {
        s = range(item, end);
      } else {
        s = single(item);
        end = s.from;
        if (!axis.listed && s.from.is_zero()) {  // the unknown
          s.text = "0";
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
  const AxisRules& rules_;
};

}  // namespace

Axis read_axis(std::string_view option, std::string_view text, const AxisRules& rules) {
  return AxisReader(option, rules).read(text);
}

Axis constant_axis(double value) {
  Axis axis;
  Segment s;
  s.from = Decimal::of_double(value);
  s.first = {value, value};
  s.text = decimal_text(s.from, Exponent::FAR);
  axis.segments.push_back(s);
  axis.count = 1;
  axis.smallest = axis.largest = s.first;
  axis.smallest_exact = axis.largest_exact = ExactRatio{s.from, Decimal(1)};
  axis.has_negative = value < 0;
  return axis;
}

AxisCursor::AxisCursor(const Axis& axis, bool texts) : axis_(&axis), texts_(texts) {
  load();
}

bool AxisCursor::advance() {
  bool wrapped = false;
  ++ordinal_;
  if (++index_ == axis_->segments[segment_].count) {
    index_ = 0;
    if (++segment_ == axis_->segments.size()) {
      segment_ = 0;
      ordinal_ = 0;
      wrapped = true;
    }
  }
  load();
  return wrapped;
}

ExactRatio AxisCursor::exact_in_solver_unit() const {
  return drivetrain::scaled(exact(), axis_->segments[segment_].to_solver);
}

Decimal AxisCursor::exact() const {
  const Segment& s = axis_->segments[segment_];
  if (index_ == 0) return s.from;
  if (s.fast) return decimal_of(s.n_first + index_ * s.n_step, s.power);
  return current_;
}

void AxisCursor::load() {
  const Segment& s = axis_->segments[segment_];
  if (index_ == 0) {
    value_ = s.first;
    if (s.count > 1 && !s.fast) current_ = s.from;
  } else if (s.fast) {
    value_.solver = s.solver_line.at(index_);
    value_.shown = s.shown_line.at(index_);
  } else {
    // Checked when the axis was read: every value converts.
    current_ = current_ + s.step;
    constexpr double kInf = std::numeric_limits<double>::infinity();
    value_.solver = drivetrain::nearest_double(current_, s.to_solver).value_or(kInf);
    // Most values are shown in the unit the solver takes.
    value_.shown = s.to_shown == s.to_solver
                       ? value_.solver
                       : drivetrain::nearest_double(current_, s.to_shown).value_or(kInf);
  }
  if (!texts_) return;
  if (s.count == 1) {
    text_ = s.text;
    written_ = s.written;
    return;
  }
  const Decimal v = exact();
  if (s.sized) {
    text_ = shortest_text(value_.solver);
    written_ = decimal_text(v, Exponent::FAR) + std::string(s.unit);
  } else {
    text_ = decimal_text(v, Exponent::FAR);
  }
}

std::pair<std::size_t, std::size_t> AxisCursor::widest_texts(const Axis& axis) {
  AxisCursor c(axis, true);
  std::size_t text = 0, written = 0;
  for (std::int64_t i = 0; i < axis.count; ++i) {
    text = std::max(text, c.text().size());
    written = std::max(written, c.written().size());
    c.advance();
  }
  return {text, written};
}

}  // namespace vx::cli
