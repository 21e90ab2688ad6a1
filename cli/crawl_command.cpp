// `veltranox crawl`: the crawl ratio (first gear x low range x axle x
// overdrive) and the road speed it gives at idle or another engine speed.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/errors.h"
#include "cli/number_texts.h"
#include "drivetrain/crawl.h"

namespace vx::cli {

void run_crawl(const Invocation& args, Streams& streams) {
  require(args, Opt::GEARS);
  require(args, Opt::AXLE);
  require(args, Opt::TIRE);
  const Axis gear_axis = read_ratio_list(args, Opt::GEARS);
  const Axis tcase_axis =
      args.has(Opt::TCASE) ? read_ratio_list(args, Opt::TCASE) : constant_axis(1);
  const std::vector<ExactRatio> gears = exact_ratios(gear_axis);
  const std::vector<ExactRatio> tcase =
      args.has(Opt::TCASE) ? exact_ratios(tcase_axis) : std::vector<ExactRatio>{{}};
  const Segment axle = read_single(args, Opt::AXLE);
  const Segment tire = read_single(args, Opt::TIRE);
  const std::optional<Segment> overdrive_given =
      args.has(Opt::OVERDRIVE) ? std::optional(read_single(args, Opt::OVERDRIVE)) : std::nullopt;
  const ExactRatio overdrive = overdrive_given ? exact_of(*overdrive_given) : ExactRatio{};
  AxisRules rules;
  rules.max_values = kMaxRows;
  const Axis rpm =
      args.has(Opt::RPM) ? read_values(args, Opt::RPM) : read_axis("--rpm", "750", rules);
  if (rpm.is_unknown_marker()) throw BadArguments{"--rpm: 0 is not a value here"};
  const OutputOptions out = read_output(args, OutputForm::TEXT);

  const drivetrain::CrawlGearing pick = drivetrain::crawl_gearing(gears, tcase);
  const std::optional<double> ratio = drivetrain::nearest_double(
      drivetrain::crawl_ratio(gears[pick.gear], tcase[pick.tcase], exact_of(axle), overdrive));
  const std::optional<double> reduction =
      drivetrain::nearest_double(gears[pick.gear] * tcase[pick.tcase] * overdrive);
  if (!ratio || !reduction || *reduction == 0) {
    throw CannotComplete{"the crawl ratio is beyond the range of a double"};
  }
  double widest = 0;
  for (const auto& v : {rpm.smallest, rpm.largest}) {
    if (!v) continue;
    const drivetrain::CrawlSpeed s =
        drivetrain::crawl_speed(axle.first.solver, tire.first.solver, *reduction, v->solver);
    if (!std::isfinite(s.mph) || !s.kmh || !std::isfinite(*s.kmh)) {
      throw CannotComplete{"the crawl speed is beyond the range of a double"};
    }
    widest = std::max({widest, std::fabs(s.mph), std::fabs(*s.kmh)});
  }

  const std::string& gear_text = gear_axis.segments[pick.gear].text;
  const std::string& tcase_text = tcase_axis.segments[pick.tcase].text;
  const bool text = out.form == OutputForm::TEXT;
  if (text && out.header) {
    // Which ratios were taken, when there was a choice.
    std::string line = "crawl ratio " + reading_text(*ratio, 2) + ":1 = first gear " + gear_text;
    if (args.has(Opt::TCASE)) {
      line += " x low range " + tcase_text;
    }
    line += " x axle " + axle.text;
    if (overdrive_given) line += " x overdrive " + overdrive_given->text;
    if (gears.size() > 1 || tcase.size() > 1) {
      line += "\n(";
      if (gears.size() > 1) line += "first gear of " + std::to_string(gears.size());
      if (gears.size() > 1 && tcase.size() > 1) line += "; ";
      if (tcase.size() > 1) {
        line += "low range: the largest of " + std::string(args.at(Opt::TCASE).text);
      }
      line += ")";
    }
    if (!write_out(streams.out, line + "\n")) throw CannotComplete{"cannot write the output"};
  }

  std::vector<Column> columns;
  if (!text) {
    columns.push_back({.name = "gear"});
    columns.push_back({.name = "tcase"});
    columns.push_back({.name = "axle"});
    columns.push_back({.name = "crawl_ratio", .solved = true, .decimals = 2});
  }
  columns.push_back({.name = "rpm", .width = text ? AxisCursor::widest_texts(rpm).first : 0});
  columns.push_back({.name = "mph",
                     .solved = true,
                     .decimals = 1,
                     .widest = widest,
                     .negative = rpm.has_negative});
  columns.push_back({.name = "kmh",
                     .solved = true,
                     .decimals = 1,
                     .widest = widest,
                     .negative = rpm.has_negative});
  TableWriter writer(streams.out, out, streams.newlines, columns);
  std::vector<Cell> cells(columns.size());
  AxisCursor c(rpm, text);
  for (std::int64_t i = 0; i < rpm.count && writer.good(); ++i, c.advance()) {
    const drivetrain::CrawlSpeed s =
        drivetrain::crawl_speed(axle.first.solver, tire.first.solver, *reduction, c.value().solver);
    std::size_t k = 0;
    if (!text) {
      cells[k++] = {gear_axis.segments[pick.gear].first.solver, {}};
      cells[k++] = {tcase_axis.segments[pick.tcase].first.solver, {}};
      cells[k++] = {axle.first.solver, {}};
      cells[k++] = {*ratio, {}};
    }
    cells[k++] = {c.value().shown, c.text()};
    cells[k++] = {s.mph, {}};
    cells[k] = {s.kmh.value_or(0), {}};
    writer.row(cells);
  }
  if (!writer.finish()) throw CannotComplete{"cannot write the output"};
}

}  // namespace vx::cli
