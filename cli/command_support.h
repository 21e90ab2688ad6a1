// What the commands share: the output form from the flags, each option's
// values read by the rules of its kind, and ratio lists.
#pragma once

#include <string>
#include <vector>

#include "calc/calc_state.h"
#include "cli/axis.h"
#include "cli/invocation.h"
#include "cli/table_writer.h"

namespace vx::cli {

// The most rows a table may have.
inline constexpr std::int64_t kMaxRows = 100'000;

// The output form the flags ask for, else `otherwise`. Throws BadArguments
// for --crlf without --csv or --tsv and --no-header with --json.
OutputOptions read_output(const Invocation& args, OutputForm otherwise);

// The values of an option as its kind reads them: ratios, engine speeds,
// road speeds (in km/h for --kmh, turned into miles per hour for the
// solver, shown as given), tyres in inches.
Axis read_values(const Invocation& args, Opt id, std::int64_t max_values = kMaxRows);

// The tyre, from --tire or --revs-per-mile: whether either is given, its
// values, and the name of the one given (for messages).
bool has_tire(const Invocation& args);
Axis read_tire(const Invocation& args);
std::string tire_option(const Invocation& args);

// A list of ratios (no ranges, no 0): --gears, --tcase. Each segment is one
// ratio, with its exact value (exact_of) and its text.
Axis read_ratio_list(const Invocation& args, Opt id);
// The exact value of each of a ratio list's segments.
std::vector<ExactRatio> exact_ratios(const Axis& list);
// One value (no list or range), and not the 0 that marks the unknown.
Segment read_single(const Invocation& args, Opt id);

// --shift: one engine speed for every upshift of `gear_count` gears, or one
// for each; with each speed's text, shown as given.
struct ShiftSpeeds {
  std::vector<double> rpm;
  std::vector<std::string> texts;
};
ShiftSpeeds read_shift(const Invocation& args, std::size_t gear_count);

// The exact value of a single value in the solver's unit.
ExactRatio exact_of(const Segment& s);

// Throws BadArguments "OPTION: needs ..." when the option is missing.
void require(const Invocation& args, Opt id, std::string_view why = "");

// The column of a quantity: "axle", "rpm", "mph" (or "kmh"), "tire",
// "overdrive"; and the decimals the screen rounds its result to.
const char* column_name(Quantity q, bool speed_in_kmh);
int reading_decimals(Quantity q);

}  // namespace vx::cli
