// `veltranox regear`: the axle ratio that gives on new tyres the engine
// speed the old ratio gave on the old ones, and the ratios sold nearest to
// it, each with its engine speed at a road speed.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/errors.h"
#include "cli/number_texts.h"
#include "drivetrain/gearing.h"
#include "drivetrain/regear.h"
#include "drivetrain/speed_units.h"

namespace vx::cli {
namespace {

struct Row {
  std::string kind;  // "now", "exact", "sold" or "new"
  double axle = 0;
  std::string axle_text;
  const Segment* tire = nullptr;
  double rpm = 0;
  double change = 0;
};

}  // namespace

void run_regear(const Invocation& args, Streams& streams) {
  require(args, Opt::AXLE);
  require(args, Opt::TIRE);
  require(args, Opt::NEW_TIRE);
  const Segment axle = read_single(args, Opt::AXLE);
  const Segment old_tire = read_single(args, Opt::TIRE);
  const Segment new_tire = read_single(args, Opt::NEW_TIRE);
  const bool kmh = args.has(Opt::KMH);
  std::optional<Segment> speed;
  if (args.has(Opt::MPH) || kmh) speed = read_single(args, kmh ? Opt::KMH : Opt::MPH);
  const double road_speed = speed ? speed->first.solver : 65;
  const double speed_shown = speed ? speed->first.shown : 65;
  const std::string speed_text = speed ? speed->text : "65";

  // The reduction behind the axle: top gear, the transfer case and the
  // overdrive, exact and rounded once.
  ExactRatio reduction;
  if (args.has(Opt::GEARS)) reduction = exact_of(read_ratio_list(args, Opt::GEARS).segments.back());
  if (args.has(Opt::TCASE)) reduction = reduction * exact_of(read_single(args, Opt::TCASE));
  if (args.has(Opt::OVERDRIVE)) reduction = reduction * exact_of(read_single(args, Opt::OVERDRIVE));
  const std::optional<double> reduction_value = drivetrain::nearest_double(reduction);
  OutputOptions out = read_output(args, OutputForm::TEXT);
  if (!reduction_value || *reduction_value == 0) {
    throw CannotComplete{"the reduction behind the axle is beyond the range of a double"};
  }

  const auto rpm_at = [&](double axle_ratio, const Segment& tire) {
    const drivetrain::Drivetrain d{axle_ratio, tire.first.solver, {*reduction_value}};
    return drivetrain::engine_speed_in_gear(d, 0, road_speed);
  };
  std::vector<Row> rows;
  const double old_rpm = rpm_at(axle.first.solver, old_tire);
  rows.push_back({"now", axle.first.solver, axle.text, &old_tire, old_rpm, 0});
  const auto add = [&](std::string kind, double ratio, std::string text) {
    const double rpm = rpm_at(ratio, new_tire);
    rows.push_back({std::move(kind), ratio, std::move(text), &new_tire, rpm,
                    drivetrain::percent_change(old_rpm, rpm).value_or(NAN)});
  };
  if (args.has(Opt::NEW_AXLE)) {
    const Segment new_axle = read_single(args, Opt::NEW_AXLE);
    add("new", new_axle.first.solver, new_axle.text);
  } else {
    const std::optional<double> exact =
        drivetrain::regear_ratio(exact_of(axle), exact_of(old_tire), exact_of(new_tire));
    if (!exact || *exact == 0)
      throw CannotComplete{"the new ratio is beyond the range of a double"};
    add("exact", *exact, out.form == OutputForm::TEXT ? reading_text(*exact, 2) : "");
    for (const drivetrain::CommonRatio& r : drivetrain::nearest_common_ratios(*exact)) {
      add("sold", r.value, std::string(r.text));
    }
  }
  for (const Row& r : rows) {
    if (!std::isfinite(r.rpm) || !std::isfinite(r.change)) {
      throw CannotComplete{"an engine speed is beyond the range of a double"};
    }
  }

  const bool sized = old_tire.sized || new_tire.sized;
  std::vector<Column> columns;
  std::size_t axle_width = 0, tire_width = 0, size_width = 0;
  double widest_rpm = 0, widest_change = 0;
  bool negative = false;
  for (const Row& r : rows) {
    axle_width = std::max(axle_width, r.axle_text.size());
    tire_width = std::max(tire_width, r.tire->text.size());
    size_width = std::max(size_width, r.tire->written.size());
    widest_rpm = std::max(widest_rpm, std::fabs(r.rpm));
    widest_change = std::max(widest_change, std::fabs(r.change));
    negative = negative || r.change < 0 || r.rpm < 0;
  }
  columns.push_back({.name = "kind", .width = 5, .is_text = true});
  columns.push_back({.name = "axle", .width = axle_width});
  columns.push_back({.name = "tire", .width = tire_width});
  if (sized) columns.push_back({.name = "tire_size", .width = size_width, .is_text = true});
  columns.push_back({.name = kmh ? "kmh" : "mph", .width = speed_text.size()});
  columns.push_back({.name = "rpm", .solved = true, .widest = widest_rpm, .negative = negative});
  columns.push_back({.name = "change_pct",
                     .solved = true,
                     .decimals = 1,
                     .widest = widest_change,
                     .negative = negative});
  TableWriter writer(streams.out, out, streams.newlines, columns);
  std::vector<Cell> cells(columns.size());
  for (const Row& r : rows) {
    std::size_t k = 0;
    cells[k++] = {0, r.kind};
    cells[k++] = {r.axle, r.axle_text};
    cells[k++] = {r.tire->first.solver, r.tire->text};
    if (sized) cells[k++] = {0, r.tire->written};
    cells[k++] = {speed_shown, speed_text};
    cells[k++] = {r.rpm, {}};
    cells[k] = {r.change, {}};
    writer.row(cells);
  }
  if (!writer.finish()) throw CannotComplete{"cannot write the output"};
}

}  // namespace vx::cli
