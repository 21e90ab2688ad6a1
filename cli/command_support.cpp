// The helpers the commands share.
#include "cli/command_support.h"

#include "cli/errors.h"
#include "cli/quoted_text.h"
#include "drivetrain/speed_units.h"

namespace vx::cli {
namespace {

[[noreturn]] void fail(const std::string& message) {
  throw BadArguments{message};
}

}  // namespace

OutputOptions read_output(const Invocation& args, OutputForm otherwise) {
  OutputOptions o;
  o.form = args.has(Opt::CSV)    ? OutputForm::CSV
           : args.has(Opt::TSV)  ? OutputForm::TSV
           : args.has(Opt::JSON) ? OutputForm::JSON
                                 : otherwise;
  o.crlf = args.has(Opt::CRLF);
  o.header = !args.has(Opt::NO_HEADER);
  o.round = args.has(Opt::ROUND);
  if (o.crlf && o.form != OutputForm::CSV && o.form != OutputForm::TSV) {
    fail("--crlf: only with --csv or --tsv");
  }
  if (!o.header && o.form == OutputForm::JSON) fail("--no-header: not with --json");
  return o;
}

Axis read_values(const Invocation& args, Opt id, std::int64_t max_values) {
  AxisRules rules;
  rules.max_values = max_values;
  switch (option_entry(id).form) {
    case ValueForm::RATIO:
      rules.kind = ValueKind::RATIO;
      break;
    case ValueForm::TIRE:
      rules.kind = ValueKind::TIRE;
      break;
    case ValueForm::COUNT:
      rules.kind = ValueKind::REVS;
      break;
    default:
      break;
  }
  if (id == Opt::KMH) {
    // Miles per hour in one kilometre per hour: 1 / 1.609344.
    rules.unit = ExactRatio{Decimal(1), drivetrain::kKilometresPerMile};
    rules.shown_as_given = true;
  }
  return read_axis(args.name(id), args.at(id).text, rules);
}

bool has_tire(const Invocation& args) {
  return args.has(Opt::TIRE) || args.has(Opt::REVS_PER_MILE);
}

Axis read_tire(const Invocation& args) {
  return read_values(args, args.has(Opt::REVS_PER_MILE) ? Opt::REVS_PER_MILE : Opt::TIRE);
}

std::string tire_option(const Invocation& args) {
  return args.has(Opt::REVS_PER_MILE) ? args.name(Opt::REVS_PER_MILE) : args.name(Opt::TIRE);
}

ExactRatio exact_of(const Segment& s) {
  return drivetrain::scaled(s.from, s.to_solver);
}

Axis read_ratio_list(const Invocation& args, Opt id) {
  Axis axis = read_values(args, id);
  const std::string name = args.name(id);
  if (axis.has_zero || axis.is_unknown_marker()) {
    fail(name + ": a ratio of 0: " + quoted(std::string(args.at(id).text)));
  }
  for (const Segment& s : axis.segments) {
    if (s.count != 1)
      fail(name + ": a list of ratios, not a range: " + quoted(std::string(args.at(id).text)));
  }
  return axis;
}

std::vector<ExactRatio> exact_ratios(const Axis& list) {
  std::vector<ExactRatio> ratios;
  for (const Segment& s : list.segments) ratios.push_back(exact_of(s));
  return ratios;
}

ShiftSpeeds read_shift(const Invocation& args, std::size_t gear_count) {
  const Axis shift = read_values(args, Opt::SHIFT);
  const std::size_t upshifts = gear_count - 1;
  if (gear_count < 2) fail("--shift: needs two gears or more");
  if (shift.count != 1 && static_cast<std::size_t>(shift.count) != upshifts) {
    fail("--shift: one engine speed, or one for each of the " + std::to_string(upshifts) +
         " upshifts: " + quoted(std::string(args.at(Opt::SHIFT).text)));
  }
  ShiftSpeeds speeds;
  AxisCursor c(shift, true);
  for (std::int64_t i = 0; i < shift.count; ++i, c.advance()) {
    speeds.rpm.push_back(c.value().solver);
    speeds.texts.push_back(c.text());
  }
  return speeds;
}

Segment read_single(const Invocation& args, Opt id) {
  const Axis axis = id == Opt::TIRE ? read_tire(args) : read_values(args, id);
  const std::string name = id == Opt::TIRE ? tire_option(args) : args.name(id);
  const std::string_view text =
      args.at(id == Opt::TIRE && args.has(Opt::REVS_PER_MILE) ? Opt::REVS_PER_MILE : id).text;
  if (axis.listed)
    fail(name + ": one value here, not a list or range: " + quoted(std::string(text)));
  if (axis.is_unknown_marker()) fail(name + ": 0 is not a value here");
  return axis.single();
}

void require(const Invocation& args, Opt id, std::string_view why) {
  if (id == Opt::TIRE ? has_tire(args) : args.has(id)) return;
  fail(std::string(option_entry(id).name) + ": needed" +
       (why.empty() ? "" : " " + std::string(why)));
}

const char* column_name(Quantity q, bool speed_in_kmh) {
  constexpr const char* kNames[] = {"axle", "rpm", "mph", "tire", "overdrive"};
  return q == Quantity::MPH && speed_in_kmh ? "kmh" : kNames[static_cast<std::size_t>(q)];
}

int reading_decimals(Quantity q) {
  // Those of the screen's result lines.
  constexpr int kDecimals[] = {2, 0, 1, 1, 3};
  return kDecimals[static_cast<std::size_t>(q)];
}

}  // namespace vx::cli
