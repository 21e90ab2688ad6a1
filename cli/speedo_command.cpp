// `veltranox speedo`: what a speedometer calibrated for the old tyre and
// axle shows after a change of either, at each speed given.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/errors.h"
#include "drivetrain/speedometer.h"

namespace vx::cli {

void run_speedo(const Invocation& args, Streams& streams) {
  require(args, Opt::TIRE);
  require(args, Opt::NEW_TIRE);
  const bool kmh = args.has(Opt::KMH);
  if (!args.has(Opt::MPH) && !kmh) throw BadArguments{"speedo: needs --mph or --kmh"};
  if (args.has(Opt::NEW_AXLE) && !args.has(Opt::AXLE)) {
    throw BadArguments{"--new-axle: needs --axle, the ratio the speedometer was set for"};
  }
  drivetrain::SpeedometerChange change;
  change.old_tire = exact_of(read_single(args, Opt::TIRE));
  change.new_tire = exact_of(read_single(args, Opt::NEW_TIRE));
  if (args.has(Opt::AXLE)) {
    change.old_axle = exact_of(read_single(args, Opt::AXLE));
    change.new_axle =
        args.has(Opt::NEW_AXLE) ? exact_of(read_single(args, Opt::NEW_AXLE)) : change.old_axle;
  }
  // The speeds as given, in their own unit: the speedometer's figures are
  // ratios, the same in mph and km/h.
  AxisRules rules;
  rules.max_values = kMaxRows;
  const Opt speed_option = kmh ? Opt::KMH : Opt::MPH;
  const Axis speeds = read_axis(args.name(speed_option), args.at(speed_option).text, rules);
  if (speeds.is_unknown_marker())
    throw BadArguments{args.name(speed_option) + ": 0 is not a value here"};
  const OutputOptions out = read_output(args, OutputForm::TEXT);

  // One exact ratio for every row.
  const ExactRatio per_shown = change.true_per_shown();
  const std::optional<double> error = drivetrain::speedometer_error_percent(per_shown);
  if (!error) throw CannotComplete{"the speedometer's error is beyond the range of a double"};
  // The speeds' extremes give the figures' extremes.
  double widest = 0;
  for (const auto& v : {speeds.smallest_exact, speeds.largest_exact}) {
    if (!v) continue;
    const std::optional<double> t = drivetrain::true_speed(per_shown, v->num);
    const std::optional<double> s = drivetrain::shown_speed(per_shown, v->num);
    if (!t || !s) throw CannotComplete{"a speed is beyond the range of a double"};
    widest = std::max({widest, std::fabs(*t), std::fabs(*s)});
  }

  const std::string unit = kmh ? "kmh" : "mph";
  const bool negative = speeds.has_negative;
  std::vector<Column> columns;
  columns.push_back(
      {.name = unit,
       .width = out.form == OutputForm::TEXT ? AxisCursor::widest_texts(speeds).first : 0});
  columns.push_back({.name = "true_" + unit,
                     .solved = true,
                     .decimals = 1,
                     .widest = widest,
                     .negative = negative});
  columns.push_back({.name = "shown_" + unit,
                     .solved = true,
                     .decimals = 1,
                     .widest = widest,
                     .negative = negative});
  columns.push_back({.name = "error_pct",
                     .solved = true,
                     .decimals = 1,
                     .widest = std::fabs(*error),
                     .negative = *error < 0});
  TableWriter writer(streams.out, out, streams.newlines, columns);
  std::vector<Cell> cells(columns.size());
  AxisCursor c(speeds, out.form == OutputForm::TEXT);
  for (std::int64_t i = 0; i < speeds.count && writer.good(); ++i, c.advance()) {
    const Decimal v = c.exact();
    cells[0] = {c.value().shown, c.text()};
    cells[1] = {drivetrain::true_speed(per_shown, v).value_or(0), {}};
    cells[2] = {drivetrain::shown_speed(per_shown, v).value_or(0), {}};
    cells[3] = {*error, {}};
    writer.row(cells);
  }
  if (!writer.finish()) throw CannotComplete{"cannot write the output"};
}

}  // namespace vx::cli
