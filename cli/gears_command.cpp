// `veltranox gears`: the road speed in every gear at each engine speed, or
// the engine speed in every gear at each road speed, and the upshifts. Every
// number is drivetrain/'s (the same as the chart's): each gear is the
// screen's solver with the gear's whole reduction as its overdrive ratio.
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
#include "drivetrain/speed_units.h"

namespace vx::cli {
namespace {

using drivetrain::Drivetrain;

[[noreturn]] void fail(const std::string& message) {
  throw BadArguments{message};
}

struct GearsRequest {
  std::vector<ExactRatio> gears;
  Axis tcase;  // its values, each a block of the text form
  bool tcase_given = false;
  ExactRatio overdrive;
  double axle = 0, tire = 0;
  std::optional<Axis> speeds;  // engine speeds (--rpm) or road speeds (--mph, --kmh)
  bool by_rpm = true;
  bool kmh = false;
  ShiftSpeeds shift;  // one, or one per upshift
  OutputOptions out;
};

GearsRequest read_request(const Invocation& args) {
  GearsRequest req;
  require(args, Opt::GEARS);
  require(args, Opt::AXLE);
  require(args, Opt::TIRE);
  req.gears = exact_ratios(read_ratio_list(args, Opt::GEARS));
  req.axle = read_single(args, Opt::AXLE).first.solver;
  req.tire = read_single(args, Opt::TIRE).first.solver;
  req.overdrive =
      args.has(Opt::OVERDRIVE) ? exact_of(read_single(args, Opt::OVERDRIVE)) : ExactRatio{};
  req.tcase_given = args.has(Opt::TCASE);
  req.tcase = req.tcase_given ? read_ratio_list(args, Opt::TCASE) : constant_axis(1.0);
  req.kmh = args.has(Opt::KMH);
  const bool road = args.has(Opt::MPH) || req.kmh;
  if (args.has(Opt::RPM) && road) choose_one("--rpm", req.kmh ? "--kmh" : "--mph");
  if (args.has(Opt::RPM) || road) {
    req.by_rpm = args.has(Opt::RPM);
    req.speeds = read_values(args,
                             req.by_rpm ? Opt::RPM
                             : req.kmh  ? Opt::KMH
                                        : Opt::MPH,
                             kMaxRows / static_cast<std::int64_t>(req.gears.size()));
  } else if (!args.has(Opt::SHIFT)) {
    fail("gears: needs --rpm, --mph or --kmh (the speeds of the table), or --shift");
  }
  if (args.has(Opt::SHIFT)) req.shift = read_shift(args, req.gears.size());
  req.out = read_output(args, OutputForm::TEXT);
  return req;
}

// The drivetrain in one transfer-case range: each gear's reduction the exact
// product gear x tcase x overdrive, rounded once.
Drivetrain drivetrain_in(const GearsRequest& req, const ExactRatio& tcase) {
  std::optional<std::vector<double>> r =
      drivetrain::gear_reductions(req.gears, tcase, req.overdrive);
  if (!r) throw CannotComplete{"a gear's reduction is beyond the range of a double"};
  return Drivetrain{req.axle, req.tire, std::move(*r)};
}

// A value of the table in the unit shown: the speed in km/h where --kmh
// gives the speeds.
double in_gear(const GearsRequest& req, const Drivetrain& d, std::size_t gear, double speed) {
  return req.by_rpm ? drivetrain::road_speed_in_gear(d, gear, speed)
                    : drivetrain::engine_speed_in_gear(d, gear, speed);
}

std::optional<double> shown_speed(const GearsRequest& req, double mph) {
  return req.kmh ? drivetrain::kmh_of_mph(mph) : std::optional(mph);
}

[[noreturn]] void beyond(const std::string& what) {
  throw CannotComplete{what + " is beyond the range of a double"};
}

struct Block {
  ExactRatio tcase_exact;
  double tcase_shown = 1;
  std::string tcase_text;
  Drivetrain d;
  std::vector<drivetrain::Upshift> shifts;
};

// Every block's drivetrain and upshifts, and the greatest magnitude the
// table will show (its speeds' extremes give the results' extremes).
double check(const GearsRequest& req, std::vector<Block>& blocks) {
  double widest = 0;
  AxisCursor t(req.tcase, true);
  for (std::int64_t i = 0; i < req.tcase.count; ++i, t.advance()) {
    Block b;
    b.tcase_exact = t.exact_in_solver_unit();
    b.tcase_shown = t.value().shown;
    b.tcase_text = t.text();
    b.d = drivetrain_in(req, b.tcase_exact);
    if (req.speeds) {
      for (std::size_t g = 0; g < req.gears.size(); ++g) {
        for (const auto& v : {req.speeds->smallest, req.speeds->largest}) {
          if (!v) continue;
          const double r = in_gear(req, b.d, g, v->solver);
          if (!std::isfinite(r)) beyond("a speed in gear " + std::to_string(g + 1));
          widest = std::max(widest, std::fabs(r));
        }
      }
    }
    b.shifts = drivetrain::upshifts(b.d, req.shift.rpm);
    for (const drivetrain::Upshift& s : b.shifts) {
      const std::optional<double> speed = shown_speed(req, s.road_speed);
      if (!speed || !std::isfinite(*speed) || !std::isfinite(s.rpm_after)) {
        beyond("the upshift from gear " + std::to_string(s.from + 1));
      }
    }
    blocks.push_back(std::move(b));
  }
  return widest;
}

void write_speed_table(const GearsRequest& req, const std::vector<Block>& blocks, double widest,
                       Streams& streams) {
  const bool text = req.out.form == OutputForm::TEXT;
  const std::string given = req.by_rpm ? "rpm" : req.kmh ? "kmh" : "mph";
  const std::string solved = req.by_rpm ? "mph" : "rpm";
  const int decimals = req.by_rpm ? 1 : 0;
  const std::size_t given_width = AxisCursor::widest_texts(*req.speeds).first;
  const bool negative = req.speeds->has_negative;

  if (text) {
    // One column per gear, one block per transfer-case range.
    for (std::size_t k = 0; k < blocks.size(); ++k) {
      const Block& b = blocks[k];
      std::vector<Column> columns;
      Column& first = columns.emplace_back();
      first.name = given;
      first.width = given_width;
      for (std::size_t g = 0; g < req.gears.size(); ++g) {
        Column& c = columns.emplace_back();
        c.name = std::to_string(g + 1);
        c.solved = true;
        c.decimals = decimals;
        c.widest = widest;
        c.negative = negative;
      }
      std::string caption;
      if (blocks.size() > 1)
        caption += (k > 0 ? "\n" : "") + std::string("tcase ") + b.tcase_text + "\n";
      if (req.out.header) {
        caption +=
            std::string(std::max(given.size(), given_width) + 2, ' ') + solved + " in gear\n";
      }
      if (!write_out(streams.out, caption)) throw CannotComplete{"cannot write the output"};
      TableWriter writer(streams.out, req.out, streams.newlines, columns);
      std::vector<Cell> cells(columns.size());
      AxisCursor c(*req.speeds, true);
      for (std::int64_t i = 0; i < req.speeds->count && writer.good(); ++i, c.advance()) {
        cells[0] = {c.value().shown, c.text()};
        for (std::size_t g = 0; g < req.gears.size(); ++g) {
          const double r = in_gear(req, b.d, g, c.value().solver);
          cells[g + 1] = {req.by_rpm ? shown_speed(req, r).value_or(r) : r, {}};
        }
        writer.row(cells);
      }
      if (!writer.finish()) throw CannotComplete{"cannot write the output"};
    }
    return;
  }

  // The long form: one row per range, speed and gear.
  std::vector<Column> columns;
  columns.push_back({.name = "gear"});
  if (req.tcase_given) columns.push_back({.name = "tcase"});
  columns.push_back({.name = given});
  columns.push_back({.name = solved, .solved = true, .decimals = decimals});
  TableWriter writer(streams.out, req.out, streams.newlines, columns, 0, solved, "gears");
  std::vector<Cell> cells(columns.size());
  for (const Block& b : blocks) {
    AxisCursor c(*req.speeds);
    for (std::int64_t i = 0; i < req.speeds->count && writer.good(); ++i, c.advance()) {
      for (std::size_t g = 0; g < req.gears.size(); ++g) {
        std::size_t k = 0;
        cells[k++] = {static_cast<double>(g + 1), {}};
        if (req.tcase_given) cells[k++] = {b.tcase_shown, {}};
        cells[k++] = {c.value().shown, {}};
        cells[k] = {in_gear(req, b.d, g, c.value().solver), {}};
        writer.row(cells);
      }
    }
  }
  if (!writer.finish()) throw CannotComplete{"cannot write the output"};
}

void write_shift_table(const GearsRequest& req, const std::vector<Block>& blocks, Streams& streams,
                       bool after_another) {
  const bool text = req.out.form == OutputForm::TEXT;
  const bool separated = req.out.form == OutputForm::CSV || req.out.form == OutputForm::TSV;
  const std::string speed = req.kmh ? "kmh" : "mph";
  // The rpm_before column shows the shift speeds as given.
  const std::vector<std::string>& before_texts = req.shift.texts;
  double widest_speed = 0, widest_rpm = 0;
  bool negative = false;
  std::size_t before_width = 0;
  for (const Block& b : blocks) {
    for (const drivetrain::Upshift& s : b.shifts) {
      widest_speed = std::max(widest_speed, std::fabs(shown_speed(req, s.road_speed).value_or(0)));
      widest_rpm = std::max({widest_rpm, std::fabs(s.rpm_after), std::fabs(s.drop)});
      negative = negative || s.road_speed < 0 || s.rpm_after < 0 || s.drop < 0;
    }
  }
  for (const std::string& t : before_texts) before_width = std::max(before_width, t.size());

  std::vector<Column> columns;
  columns.push_back({.name = "from", .width = std::to_string(req.gears.size()).size()});
  columns.push_back({.name = "to", .width = std::to_string(req.gears.size()).size()});
  if (req.tcase_given && (!text || blocks.size() > 1)) {
    std::size_t w = 0;
    for (const Block& b : blocks) w = std::max(w, b.tcase_text.size());
    columns.push_back({.name = "tcase", .width = w});
  }
  columns.push_back(
      {.name = speed, .solved = true, .decimals = 1, .widest = widest_speed, .negative = negative});
  columns.push_back({.name = "rpm_before", .width = before_width});
  columns.push_back(
      {.name = "rpm_after", .solved = true, .widest = widest_rpm, .negative = negative});
  columns.push_back({.name = "drop", .solved = true, .widest = widest_rpm, .negative = negative});

  // After the speeds: a blank line, or the next member of the JSON object.
  if (after_another) {
    const bool json = req.out.form == OutputForm::JSON;
    if (!write_out(streams.out, json ? ",\n" : text || separated ? "\n" : "")) {
      throw CannotComplete{"cannot write the output"};
    }
  }
  TableWriter writer(streams.out, req.out, streams.newlines, columns, 0, "", "shifts");
  std::vector<Cell> cells(columns.size());
  std::vector<std::string> numbers;
  for (std::size_t g = 0; g <= req.gears.size(); ++g) numbers.push_back(std::to_string(g + 1));
  for (const Block& b : blocks) {
    for (const drivetrain::Upshift& s : b.shifts) {
      std::size_t k = 0;
      cells[k++] = {static_cast<double>(s.from + 1), numbers[s.from]};
      cells[k++] = {static_cast<double>(s.from + 2), numbers[s.from + 1]};
      if (columns[2].name == "tcase") cells[k++] = {b.tcase_shown, b.tcase_text};
      cells[k++] = {shown_speed(req, s.road_speed).value_or(0), {}};
      cells[k++] = {s.rpm_before, before_texts[req.shift.rpm.size() == 1 ? 0 : s.from]};
      cells[k++] = {s.rpm_after, {}};
      cells[k] = {s.drop, {}};
      writer.row(cells);
    }
  }
  if (!writer.finish()) throw CannotComplete{"cannot write the output"};
}

}  // namespace

void run_gears(const Invocation& args, Streams& streams) {
  const GearsRequest req = read_request(args);
  std::vector<Block> blocks;
  const double widest = check(req, blocks);
  // JSON: an object with the speeds as "gears" and the upshifts as "shifts".
  const bool json = req.out.form == OutputForm::JSON;
  if (json && !write_out(streams.out, "{")) throw CannotComplete{"cannot write the output"};
  if (req.speeds) write_speed_table(req, blocks, widest, streams);
  if (!req.shift.rpm.empty()) write_shift_table(req, blocks, streams, req.speeds.has_value());
  if (json && !write_out(streams.out, "}\n")) throw CannotComplete{"cannot write the output"};
}

}  // namespace vx::cli
