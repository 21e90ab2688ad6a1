// The command line from arguments to answer: check everything, make sure
// every row can be solved, then solve and write the rows one by one.
#include "cli/command_line.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "calc/build_settings.h"
#include "calc/solver.h"
#include "cli/arguments.h"
#include "cli/errors.h"
#include "cli/number_texts.h"
#include "cli/usage_text.h"

namespace vx {
namespace {

using namespace cli;

std::size_t index(Quantity q) {
  return static_cast<std::size_t>(q);
}

const char* column_name(Quantity q, bool speed_in_kmh) {
  constexpr const char* kNames[] = {"axle", "rpm", "mph", "tire", "overdrive"};
  return q == Quantity::MPH && speed_in_kmh ? "kmh" : kNames[index(q)];
}

// The decimals of each quantity in the aligned text: those of the screen's
// result lines.
constexpr int kReadingDecimals[] = {2, 0, 1, 1, 3};

// The unknown from the four solver values, as the screen's solver computes it.
double solve(const Request& req, const std::array<AxisValue, 5>& values) {
  QuantityValues entered;
  for (Quantity q : kQuantities) entered[q] = values[index(q)].solver;
  return compute_unknown(req.unknown, entered);
}

// The unknown in the unit it is shown in: km/h when --kmh names it.
std::optional<double> shown_result(const Request& req, double solved) {
  if (req.unknown == Quantity::MPH && req.speed_in_kmh) {
    return nearest_double(Decimal::of_double(solved) * kKilometresPerMile);
  }
  return solved;
}

[[noreturn]] void cannot_compute(const Request& req, const std::string& what,
                                 const std::array<AxisValue, 5>& values) {
  std::string inputs;
  for (Quantity q : kQuantities) {
    if (q == req.unknown) continue;
    inputs += (inputs.empty() ? "" : ", ") + std::string(column_name(q, req.speed_in_kmh)) + "=" +
              shortest_text(values[index(q)].shown);
  }
  throw CannotComplete{std::string(column_name(req.unknown, req.speed_in_kmh)) + " " + what + " (" +
                       inputs + ")"};
}

// The unknown's magnitude only grows or only shrinks with each entry's (every
// operation is correctly rounded, so monotonic), so its extremes over the
// whole table lie among the combinations of each entry's smallest and
// largest magnitudes: if those solve, every row does. Gives the shown
// unknown of greatest magnitude.
double check_every_row_solves(const Request& req) {
  std::array<Quantity, 4> inputs{};
  std::size_t n = 0;
  for (Quantity q : kQuantities) {
    if (q != req.unknown) inputs[n++] = q;
  }
  double widest = 0;
  for (unsigned corner = 0; corner < 16; ++corner) {
    std::array<AxisValue, 5> values{};
    for (std::size_t i = 0; i < 4; ++i) {
      const Axis& axis = req.axes[index(inputs[i])];
      values[index(inputs[i])] = (corner >> i & 1) != 0 ? axis.largest : axis.smallest;
    }
    const double solved = solve(req, values);
    const std::optional<double> shown = shown_result(req, solved);
    if (!std::isfinite(solved) || !shown || !std::isfinite(*shown)) {
      cannot_compute(req, "is beyond the range of a double", values);
    }
    if (solved == 0 || *shown == 0) cannot_compute(req, "is too small to tell from 0", values);
    widest = std::max(widest, std::fabs(*shown));
  }
  return widest;
}

int write_rows(const Request& req, std::ostream& out, StreamNewlines newlines) {
  const double widest_result = check_every_row_solves(req);
  // A column per quantity, in Quantity order.
  std::array<std::optional<AxisCursor>, 5> cursors;
  std::vector<Column> columns;
  bool any_negative = false;
  for (Quantity q : kQuantities) {
    Column& column = columns.emplace_back();
    column.name = column_name(q, req.speed_in_kmh);
    column.decimals = kReadingDecimals[index(q)];
    if (q == req.unknown) continue;
    const Axis& axis = req.axes[index(q)];
    cursors[index(q)].emplace(axis);
    column.widest = std::fabs(axis.largest.shown);
    column.negative = axis.has_negative;
    any_negative = any_negative || axis.has_negative;
  }
  columns[index(req.unknown)].widest = widest_result;
  columns[index(req.unknown)].negative = any_negative;

  TableWriter writer(out, req.form, newlines, std::move(columns), index(req.unknown));
  for (std::int64_t row = 0; row < req.rows && writer.good(); ++row) {
    std::array<AxisValue, 5> values{};
    for (Quantity q : kQuantities) {
      if (q != req.unknown) values[index(q)] = cursors[index(q)]->value();
    }
    // Checked above: every row solves.
    const double result = shown_result(req, solve(req, values)).value_or(0);
    std::array<double, 5> shown{};
    for (Quantity q : kQuantities) shown[index(q)] = values[index(q)].shown;
    shown[index(req.unknown)] = result;
    writer.row(shown);
    // The last option given varies fastest.
    for (auto q = req.order.rbegin(); q != req.order.rend(); ++q) {
      if (!cursors[index(*q)]->advance()) break;
    }
  }
  if (!writer.finish()) throw CannotComplete{"cannot write the output"};
  return 0;
}

// The one line on standard error, and the status that goes with it.
int report(std::ostream& err, const std::string& message, int status) {
  err << "veltranox: " << message << '\n';
  err.flush();
  return status;
}

}  // namespace

int run_command_line(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                     StreamNewlines newlines) {
  try {
    const Request req = read_arguments(argc, argv);
    switch (req.action) {
      case Request::Action::HELP:
        out << kUsageText;
        break;
      case Request::Action::VERSION:
        out << "veltranox " << kVersion << '\n';
        break;
      case Request::Action::SOLVE:
        return write_rows(req, out, newlines);
    }
    out.flush();
    if (!out.good()) throw CannotComplete{"cannot write the output"};
    return 0;
  } catch (const BadArguments& e) {
    return report(err, e.message, kBadArgumentsStatus);
  } catch (const CannotComplete& e) {
    return report(err, e.message, kCannotCompleteStatus);
  }
}

}  // namespace vx
