// Reading the chart view's fields: ratios in any of their forms (3.73,
// 4.10:1, 41/11), the tyre and engine speeds as plain numbers, blanks for
// what has a default.
#include "backends/web/chart_form.h"

#include "drivetrain/exact_ratio.h"

namespace vx::web {
namespace {

// Without surrounding blanks. (The page has already made each decimal mark
// a point: it knows which marks the device types.)
std::string cleaned(std::string_view text) {
  const std::size_t from = text.find_first_not_of(" \t");
  if (from == std::string_view::npos) return "";
  const std::size_t to = text.find_last_not_of(" \t");
  return std::string(text.substr(from, to - from + 1));
}

std::optional<chart::Ratio> ratio_of(const std::string& text) {
  const std::optional<drivetrain::ExactRatio> r = drivetrain::read_ratio(text);
  if (!r) return std::nullopt;
  return chart::Ratio{*r, text};
}

std::optional<double> ratio_value(const std::string& text) {
  const std::optional<drivetrain::ExactRatio> r = drivetrain::read_ratio(text);
  return r ? drivetrain::nearest_double(*r) : std::nullopt;
}

std::optional<double> number_of(const std::string& text) {
  const std::optional<Decimal> d = Decimal::read(text);
  if (!d) return std::nullopt;
  return nearest_double(*d);
}

// The fields read in turn: the first one that cannot be read is the problem,
// so that the view names one field, and those after it are not looked at.
class FieldReader {
 public:
  // The field's value; nothing when it is blank (a problem when `blank`
  // says one) or when it cannot be read (the problem `wrong`).
  template <class Parse>
  auto read(const std::string& text, const std::string& field, Parse parse,
            const std::string& wrong, const char* blank = nullptr) -> decltype(parse(text)) {
    if (failed_) return std::nullopt;
    const std::string c = cleaned(text);
    if (c.empty()) {
      if (blank) note(field, blank);
      return std::nullopt;
    }
    auto value = parse(c);
    if (!value) note(field, wrong);
    return value;
  }

  void note(std::string field, std::string problem) {
    if (failed_) return;
    failed_ = true;
    failure_ = {std::nullopt, std::move(field), std::move(problem)};
  }

  bool failed() const { return failed_; }
  ChartFormReading failure() const { return failure_; }

 private:
  bool failed_ = false;
  ChartFormReading failure_;
};

}  // namespace

ChartForm chart_form_of_lines(std::string_view lines) {
  std::vector<std::string> fields;
  for (std::size_t from = 0; from <= lines.size();) {
    std::size_t to = lines.find('\n', from);
    if (to == std::string_view::npos) to = lines.size();
    fields.emplace_back(lines.substr(from, to - from));
    from = to + 1;
  }
  fields.resize(std::max<std::size_t>(fields.size(), 8));
  ChartForm f{fields[0], fields[1], fields[2], fields[3], fields[4],
              fields[5], fields[6], fields[7], {}};
  f.gears.assign(fields.begin() + 8, fields.end());
  return f;
}

ChartFormReading read_chart_form(const ChartForm& form) {
  chart::Setup s;
  FieldReader in;

  if (const std::optional<double> a =
          in.read(form.axle, "axle", ratio_value,
                  "the axle ratio is not a ratio: 3.73, 4.10:1 or 41/11", "type the axle ratio")) {
    s.axle_ratio = *a;
  }
  if (const std::optional<double> t =
          in.read(form.tire, "tire", number_of, "the tyre diameter is not a number of inches",
                  "type the tyre diameter in inches")) {
    s.tire_diameter = *t;
  }

  // Blank is 1, as the setup starts.
  struct Factor {
    const std::string& text;
    const char* field;
    const char* wrong;
    chart::Ratio& into;
  };
  const Factor factors[] = {
      {form.overdrive, "overdrive", "the overdrive is not a ratio: 0.79, 1:1 or 41/11",
       s.overdrive},
      {form.tcase, "tcase", "the transfer case is not a ratio: 0.79, 1:1 or 41/11", s.tcase},
  };
  for (const Factor& f : factors) {
    if (std::optional<chart::Ratio> r = in.read(f.text, f.field, ratio_of, f.wrong)) f.into = *r;
  }

  for (std::size_t g = 0; g < form.gears.size(); ++g) {
    const std::string n = std::to_string(g + 1);
    if (std::optional<chart::Ratio> r =
            in.read(form.gears[g], "gear-" + n, ratio_of,
                    "gear " + n + " is not a ratio: 3.97, 3.97:1 or 143/36")) {
      s.gears.push_back(*r);
    }
  }
  if (s.gears.empty()) in.note("gear-1", "type the ratio of at least one gear");

  if (const std::optional<double> v =
          in.read(form.shift, "shift", number_of, "the shift speed is not a number of rpm")) {
    s.shift_rpm = {*v};
  }
  if (const std::optional<double> v =
          in.read(form.redline, "redline", number_of, "the redline is not a number of rpm")) {
    s.redline = *v;
  }

  // Both ends or neither; a missing end is named before a wrong one.
  const bool no_low = cleaned(form.band_low).empty(), no_high = cleaned(form.band_high).empty();
  if (no_low && !no_high) in.note("band_low", "give the band's low end too, or neither");
  if (no_high && !no_low) in.note("band_high", "give the band's high end too, or neither");
  const std::optional<double> low =
      in.read(form.band_low, "band_low", number_of, "the band's low end is not a number of rpm");
  const std::optional<double> high =
      in.read(form.band_high, "band_high", number_of, "the band's high end is not a number of rpm");
  if (low && high) s.band = chart::Band{*low, *high};

  if (in.failed()) return in.failure();
  std::string problem = chart::setup_problem(s);
  if (!problem.empty()) return {std::nullopt, "", std::move(problem)};
  return {std::move(s), "", ""};
}

CalculatorValues calculator_values(const CalcState& state) {
  const auto last = [&](Quantity q) {
    return state.entered(q) != 0 ? state.entered(q) : state.result(q);
  };
  return {last(Quantity::AXLE), last(Quantity::TIRE), last(Quantity::OVERDRIVE)};
}

}  // namespace vx::web
