// `veltranox [solve]`: one quantity from the other four, or a table of them,
// through the full-screen program's solver. With --gears and --tcase the
// solver's overdrive ratio is the exact product gear x tcase x overdrive,
// rounded once. Everything is checked, every row shown to solve, before the
// first row is written; then the rows are solved and written one by one.
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "calc/solver.h"
#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/errors.h"
#include "cli/number_texts.h"
#include "cli/quoted_text.h"
#include "drivetrain/speed_units.h"

namespace vx::cli {
namespace {

[[noreturn]] void fail(const std::string& message) {
  throw BadArguments{message};
}

std::size_t index(Quantity q) {
  return static_cast<std::size_t>(q);
}

// The option that names a quantity in messages (--kmh for the speed when
// it was given in km/h).
std::string option_name(Quantity q, bool speed_in_kmh) {
  constexpr Opt kOptionOf[] = {Opt::AXLE, Opt::RPM, Opt::MPH, Opt::TIRE, Opt::OVERDRIVE};
  return std::string(
      option_entry(q == Quantity::MPH && speed_in_kmh ? Opt::KMH : kOptionOf[index(q)]).name);
}

std::optional<Quantity> quantity_of(Opt id) {
  switch (id) {
    case Opt::AXLE:
      return Quantity::AXLE;
    case Opt::RPM:
      return Quantity::RPM;
    case Opt::MPH:
    case Opt::KMH:
      return Quantity::MPH;
    case Opt::TIRE:
    case Opt::REVS_PER_MILE:
      return Quantity::TIRE;
    case Opt::OVERDRIVE:
      return Quantity::OVERDRIVE;
    default:
      return std::nullopt;
  }
}

// A dimension of the table: a quantity's values, the gears or the
// transfer case's ratios.
enum class Dim { AXLE, RPM, MPH, TIRE, OVERDRIVE, GEAR, TCASE };
constexpr std::size_t kDims = 7;

struct Request {
  std::array<Axis, kDims> axes;  // by Dim; the unknown's is empty
  std::array<bool, 5> given{};
  Quantity unknown = Quantity::AXLE;
  bool kmh = false;
  bool gears = false, tcase = false;  // the chain's parts given
  std::vector<Dim> order;             // the first varies slowest
  OutputOptions out;
  std::int64_t rows = 1;

  bool chain() const { return gears || tcase; }
  Axis& axis(Quantity q) { return axes[index(q)]; }
  const Axis& axis(Quantity q) const { return axes[index(q)]; }
  const Axis& axis(Dim d) const { return axes[static_cast<std::size_t>(d)]; }
};

Request read_request(const Invocation& args) {
  Request req;
  req.kmh = args.has(Opt::KMH);
  req.gears = args.has(Opt::GEARS);
  req.tcase = args.has(Opt::TCASE);
  for (Opt id : args.order) {
    if (id == Opt::GEARS || id == Opt::TCASE) {
      const Dim d = id == Opt::GEARS ? Dim::GEAR : Dim::TCASE;
      Axis& axis = req.axes[static_cast<std::size_t>(d)];
      axis = read_values(args, id);
      if (axis.has_zero || axis.is_unknown_marker()) {
        fail(args.name(id) +
             ": cannot be the unknown (a ratio of 0): " + quoted(std::string(args.at(id).text)));
      }
      req.order.push_back(d);
      continue;
    }
    const std::optional<Quantity> q = quantity_of(id);
    if (!q) continue;
    req.axis(*q) = read_values(args, id);
    req.given[index(*q)] = true;
    req.order.push_back(static_cast<Dim>(index(*q)));
  }

  // The unknown: left out or given as 0; the overdrive ratio is 1 unless given.
  if (!req.given[index(Quantity::OVERDRIVE)]) {
    req.axis(Quantity::OVERDRIVE) = constant_axis(1.0);
    req.order.push_back(Dim::OVERDRIVE);
  }
  if (req.chain() && req.axis(Quantity::OVERDRIVE).is_unknown_marker()) {
    fail("--overdrive: cannot be the unknown with --gears or --tcase");
  }
  for (Dim d : {Dim::GEAR, Dim::TCASE}) {
    if (req.chain() && req.axis(d).segments.empty()) {
      req.axes[static_cast<std::size_t>(d)] = constant_axis(1.0);
      req.order.push_back(d);
    }
  }
  std::vector<Quantity> unknowns;
  bool marked = false;  // the unknown given as 0
  for (Quantity q : kQuantities) {
    const bool given = req.given[index(q)];
    const bool left_out = !given && q != Quantity::OVERDRIVE;
    const bool zero = given && req.axis(q).is_unknown_marker();
    if (left_out || zero) unknowns.push_back(q);
    marked = marked || zero;
  }
  const std::string speed = option_name(Quantity::MPH, req.kmh);
  if (unknowns.empty()) {
    fail("no unknown: one of --axle, --rpm, " + speed + ", --tire" +
         (req.chain() ? "" : ", --overdrive") + " must be left out or 0");
  }
  if (unknowns.size() > 1) {
    std::string names;
    for (Quantity q : unknowns) names += (names.empty() ? "" : ", ") + option_name(q, req.kmh);
    fail(std::to_string(unknowns.size()) + " unknowns (" + names +
         "): give all values but one, which is left out or 0");
  }
  req.unknown = unknowns.front();
  req.axis(req.unknown) = Axis{};
  std::erase(req.order, static_cast<Dim>(index(req.unknown)));

  // A 0 among the values is a value only where it cannot be the unknown's mark.
  for (Quantity q : kQuantities) {
    const Axis& axis = req.axis(q);
    if (marked && axis.has_zero) {
      fail(option_name(q, req.kmh) +
           ": 0 in a list or range (the unknown is 0 alone): " + quoted(axis.zero_item));
    }
  }

  bool listed = false;
  for (Dim d : req.order) {
    const Axis& axis = req.axis(d);
    listed = listed || axis.listed;
    req.rows *= axis.count;  // each at most kMaxRows, so no overflow before the check
    if (req.rows > kMaxRows) {
      fail("the table would have more than " + std::to_string(kMaxRows) + " rows");
    }
  }
  req.out = read_output(args, listed ? OutputForm::TEXT : OutputForm::VALUE);
  return req;
}

// The unknown from the four solver values, as the screen's solver computes it.
double solve(const Request& req, const std::array<AxisValue, 5>& values) {
  QuantityValues entered;
  for (Quantity q : kQuantities) entered[q] = values[index(q)].solver;
  return compute_unknown(req.unknown, entered);
}

// The unknown in the unit it is shown in: km/h when --kmh names it.
std::optional<double> shown_result(const Request& req, double solved) {
  if (req.unknown == Quantity::MPH && req.kmh) return drivetrain::kmh_of_mph(solved);
  return solved;
}

[[noreturn]] void cannot_compute(const Request& req, const std::string& what,
                                 const std::array<AxisValue, 5>& values) {
  std::string inputs;
  for (Quantity q : kQuantities) {
    if (q == req.unknown) continue;
    inputs += (inputs.empty() ? "" : ", ") + std::string(column_name(q, req.kmh)) + "=" +
              shortest_text(values[index(q)].shown);
  }
  throw CannotComplete{std::string(column_name(req.unknown, req.kmh)) + " " + what + " (" + inputs +
                       ")"};
}

// The reductions gear x tcase x overdrive of least and greatest magnitude:
// each a product of the factors' extremes, or of any gear and transfer-case
// ratio (there are few) with the overdrive's extremes.
std::vector<AxisValue> reduction_extremes(const Request& req) {
  const Axis& od = req.axis(Quantity::OVERDRIVE);
  std::optional<double> least, most;
  for (const Segment& g : req.axis(Dim::GEAR).segments) {
    for (const Segment& t : req.axis(Dim::TCASE).segments) {
      for (const auto& o : {od.smallest_exact, od.largest_exact}) {
        if (!o) continue;
        const std::optional<double> r = drivetrain::nearest_double(exact_of(g) * exact_of(t) * *o);
        if (!r || *r == 0) {
          throw CannotComplete{"the reduction gear x tcase x overdrive (" + g.text + " x " +
                               t.text + " x " + decimal_text(o->num, Exponent::FAR) + ") is " +
                               (r ? "too small to tell from 0" : "beyond the range of a double")};
        }
        if (!least || std::fabs(*r) < std::fabs(*least)) least = *r;
        if (!most || std::fabs(*r) > std::fabs(*most)) most = *r;
      }
    }
  }
  return {{*least, *least}, {*most, *most}};
}

// The unknown's magnitude only grows or only shrinks with each entry's (every
// operation is correctly rounded, so monotonic), so its extremes over the
// whole table lie among the combinations of each entry's smallest and
// largest magnitudes: if those solve, every row does. A 0 among the values
// gives 0, or no number at all where it divides: each is tried too. Gives
// the shown unknown of greatest magnitude.
double check_every_row_solves(const Request& req) {
  std::array<Quantity, 4> inputs{};
  std::array<std::vector<AxisValue>, 4> candidates;
  std::size_t n = 0;
  for (Quantity q : kQuantities) {
    if (q == req.unknown) continue;
    const Axis& axis = req.axis(q);
    inputs[n] = q;
    if (q == Quantity::OVERDRIVE && req.chain()) {
      candidates[n] = reduction_extremes(req);
    } else {
      for (const auto& v : {axis.smallest, axis.largest}) {
        if (v) candidates[n].push_back(*v);
      }
      if (axis.has_zero) candidates[n].push_back(AxisValue{});
    }
    ++n;
  }
  double widest = 0;
  std::array<std::size_t, 4> pick{};
  for (;;) {
    std::array<AxisValue, 5> values{};
    bool zero = false;
    for (std::size_t i = 0; i < 4; ++i) {
      values[index(inputs[i])] = candidates[i][pick[i]];
      zero = zero || candidates[i][pick[i]].solver == 0;
    }
    const double solved = solve(req, values);
    const std::optional<double> shown = shown_result(req, solved);
    if (!std::isfinite(solved) || !shown || !std::isfinite(*shown)) {
      cannot_compute(req, "is beyond the range of a double", values);
    }
    if (!zero && (solved == 0 || *shown == 0)) {
      cannot_compute(req, "is too small to tell from 0", values);
    }
    widest = std::max(widest, std::fabs(*shown));
    std::size_t i = 0;
    while (i < 4 && ++pick[i] == candidates[i].size()) pick[i++] = 0;
    if (i == 4) break;
  }
  return widest;
}

void write_rows(const Request& req, Streams& streams) {
  const double widest_result = check_every_row_solves(req);
  const bool text = req.out.form == OutputForm::TEXT;
  const Axis& tire = req.axis(Quantity::TIRE);
  const bool sized = req.unknown != Quantity::TIRE && tire.sized;

  // Columns: the five quantities in Quantity order, the tyre's size beside
  // its inches, then the gear and the transfer case.
  // The tyre's widest texts, for both of its columns.
  const std::pair<std::size_t, std::size_t> tire_widths =
      text && req.unknown != Quantity::TIRE ? AxisCursor::widest_texts(tire)
                                            : std::pair<std::size_t, std::size_t>{};
  std::vector<Column> columns;
  std::array<std::size_t, kDims> column_of{};
  std::size_t size_column = 0;
  bool any_negative = false;
  for (Quantity q : kQuantities) {
    column_of[index(q)] = columns.size();
    Column& c = columns.emplace_back();
    c.name = column_name(q, req.kmh);
    if (q == req.unknown) {
      c.solved = true;
      c.decimals = reading_decimals(q);
      c.widest = widest_result;
    } else {
      const Axis& axis = req.axis(q);
      any_negative = any_negative || axis.has_negative;
      if (text)
        c.width = q == Quantity::TIRE ? tire_widths.first : AxisCursor::widest_texts(axis).first;
    }
    if (q == Quantity::TIRE && sized) {
      size_column = columns.size();
      Column& s = columns.emplace_back();
      s.name = "tire_size";
      s.is_text = true;
      if (text) s.width = tire_widths.second;
    }
  }
  columns[column_of[index(req.unknown)]].negative = any_negative;
  std::vector<std::string> gear_numbers;
  if (req.gears) {
    column_of[static_cast<std::size_t>(Dim::GEAR)] = columns.size();
    Column& c = columns.emplace_back();
    c.name = "gear";
    for (std::int64_t g = 1; g <= req.axis(Dim::GEAR).count; ++g) {
      gear_numbers.push_back(std::to_string(g));
    }
    c.width = gear_numbers.back().size();
  }
  if (req.tcase) {
    column_of[static_cast<std::size_t>(Dim::TCASE)] = columns.size();
    Column& c = columns.emplace_back();
    c.name = "tcase";
    if (text) c.width = AxisCursor::widest_texts(req.axis(Dim::TCASE)).first;
  }

  std::array<std::optional<AxisCursor>, kDims> cursors;
  for (Dim d : req.order) {
    // A tyre's size is shown as written in every form.
    cursors[static_cast<std::size_t>(d)].emplace(req.axis(d), text || (d == Dim::TIRE && sized));
  }
  const auto cursor = [&](Dim d) -> const AxisCursor& {
    return *cursors[static_cast<std::size_t>(d)];
  };

  TableWriter writer(streams.out, req.out, streams.newlines, columns, column_of[index(req.unknown)],
                     column_name(req.unknown, req.kmh));
  std::vector<Cell> cells(columns.size());
  // The reduction of the gear, range and overdrive whose places these are:
  // its exact product is dear, and most rows change only the other values.
  std::array<std::int64_t, 3> reduction_of{-1, -1, -1};
  double reduction = 1;
  for (std::int64_t row = 0; row < req.rows && writer.good(); ++row) {
    std::array<AxisValue, 5> values{};
    for (Quantity q : kQuantities) {
      if (q == req.unknown) continue;
      const AxisCursor& c = cursor(static_cast<Dim>(index(q)));
      values[index(q)] = c.value();
      cells[column_of[index(q)]] = {c.value().shown, c.text()};
      if (q == Quantity::TIRE && sized) cells[size_column] = {0, c.written()};
    }
    if (req.chain()) {
      const AxisCursor& g = cursor(Dim::GEAR);
      const AxisCursor& t = cursor(Dim::TCASE);
      const AxisCursor& o = cursor(Dim::OVERDRIVE);
      const std::array<std::int64_t, 3> places{g.ordinal(), t.ordinal(), o.ordinal()};
      if (places != reduction_of) {
        // Checked above: every reduction is a number not 0.
        reduction = drivetrain::nearest_double(g.exact_in_solver_unit() * t.exact_in_solver_unit() *
                                               o.exact_in_solver_unit())
                        .value_or(1);
        reduction_of = places;
      }
      values[index(Quantity::OVERDRIVE)].solver = reduction;
      if (req.gears) {
        const auto number = static_cast<std::size_t>(g.ordinal());
        cells[column_of[static_cast<std::size_t>(Dim::GEAR)]] = {static_cast<double>(number + 1),
                                                                 gear_numbers[number]};
      }
      if (req.tcase)
        cells[column_of[static_cast<std::size_t>(Dim::TCASE)]] = {t.value().shown, t.text()};
    }
    // Checked above: every row solves.
    const double result = shown_result(req, solve(req, values)).value_or(0);
    cells[column_of[index(req.unknown)]] = {result, {}};
    writer.row(cells);
    // The last option given varies fastest.
    for (auto d = req.order.rbegin(); d != req.order.rend(); ++d) {
      if (!cursors[static_cast<std::size_t>(*d)]->advance()) break;
    }
  }
  if (!writer.finish()) throw CannotComplete{"cannot write the output"};
}

}  // namespace

void run_solve(const Invocation& args, Streams& streams) {
  write_rows(read_request(args), streams);
}

}  // namespace vx::cli
