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

std::optional<double> number_of(const std::string& text) {
  const std::optional<Decimal> d = Decimal::read(text);
  if (!d) return std::nullopt;
  return nearest_double(*d);
}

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
  const auto fail = [](std::string field, std::string text) {
    return ChartFormReading{std::nullopt, std::move(field), std::move(text)};
  };

  const std::string axle = cleaned(form.axle);
  if (axle.empty()) return fail("axle", "type the axle ratio");
  const std::optional<chart::Ratio> a = ratio_of(axle);
  const std::optional<double> axle_value = a ? drivetrain::nearest_double(a->exact) : std::nullopt;
  if (!axle_value) return fail("axle", "the axle ratio is not a ratio: 3.73, 4.10:1 or 41/11");
  s.axle_ratio = *axle_value;

  const std::string tire = cleaned(form.tire);
  if (tire.empty()) return fail("tire", "type the tyre diameter in inches");
  const std::optional<double> t = number_of(tire);
  if (!t) return fail("tire", "the tyre diameter is not a number of inches");
  s.tire_diameter = *t;

  const std::pair<const std::string*, chart::Ratio*> factors[] = {{&form.overdrive, &s.overdrive},
                                                                  {&form.tcase, &s.tcase}};
  for (const auto& [text, into] : factors) {
    const std::string c = cleaned(*text);
    if (c.empty()) continue;  // 1
    const std::optional<chart::Ratio> r = ratio_of(c);
    const bool overdrive = into == &s.overdrive;
    if (!r) {
      return fail(overdrive ? "overdrive" : "tcase",
                  std::string(overdrive ? "the overdrive" : "the transfer case") +
                      " is not a ratio: 0.79, 1:1 or 41/11");
    }
    *into = *r;
  }

  for (std::size_t g = 0; g < form.gears.size(); ++g) {
    const std::string c = cleaned(form.gears[g]);
    if (c.empty()) continue;
    const std::optional<chart::Ratio> r = ratio_of(c);
    if (!r) {
      return fail("gear-" + std::to_string(g + 1),
                  "gear " + std::to_string(g + 1) + " is not a ratio: 3.97, 3.97:1 or 143/36");
    }
    s.gears.push_back(*r);
  }
  if (s.gears.empty()) return fail("gear-1", "type the ratio of at least one gear");

  const std::string shift = cleaned(form.shift), redline = cleaned(form.redline);
  if (!shift.empty()) {
    const std::optional<double> v = number_of(shift);
    if (!v) return fail("shift", "the shift speed is not a number of rpm");
    s.shift_rpm = {*v};
  }
  if (!redline.empty()) {
    const std::optional<double> v = number_of(redline);
    if (!v) return fail("redline", "the redline is not a number of rpm");
    s.redline = *v;
  }

  const std::string low = cleaned(form.band_low), high = cleaned(form.band_high);
  if (!low.empty() || !high.empty()) {
    if (low.empty()) return fail("band_low", "give the band's low end too, or neither");
    if (high.empty()) return fail("band_high", "give the band's high end too, or neither");
    const std::optional<double> l = number_of(low), h = number_of(high);
    if (!l) return fail("band_low", "the band's low end is not a number of rpm");
    if (!h) return fail("band_high", "the band's high end is not a number of rpm");
    s.band = chart::Band{*l, *h};
  }

  std::string problem = chart::setup_problem(s);
  if (!problem.empty()) return fail("", std::move(problem));
  return {std::move(s), "", ""};
}

CalculatorValues calculator_values(const CalcState& state) {
  const auto last = [&](Quantity q) {
    return state.entered(q) != 0 ? state.entered(q) : state.result(q);
  };
  return {last(Quantity::AXLE), last(Quantity::TIRE), last(Quantity::OVERDRIVE)};
}

}  // namespace vx::web
