// The drivetrain relation solved for each quantity, and the result lines.
#include "calc/solver.h"

#include <string>
#include <string_view>

#include "calc/screen_parts.h"
#include "console/numbers/extended.h"
#include "console/numbers/number_format.h"

namespace vx {

std::optional<Quantity> find_unknown(const CalcState& state) {
  std::optional<Quantity> unknown;
  for (Quantity q : kQuantities) {
    if (state.entered(q) != 0.0) continue;
    if (unknown) return std::nullopt;  // a second zero
    unknown = q;
  }
  return unknown;
}

double compute_unknown(Quantity q, const QuantityValues& entered) {
  // The 80-bit extended format in software, the same bits on every CPU
  // whatever its long double is. Each operation rounds once, innermost first.
  using X = Extended;
  const X a = X::from_double(entered[Quantity::AXLE]), r = X::from_double(entered[Quantity::RPM]),
          m = X::from_double(entered[Quantity::MPH]), t = X::from_double(entered[Quantity::TIRE]),
          o = X::from_double(entered[Quantity::OVERDRIVE]);
  const X k = X::from_double(PI_OVER_12), ft = X::from_double(FT_PER_MIN_PER_MPH);
  X v;
  switch (q) {
    case Quantity::AXLE:
      v = ((t / ((m * o) * ft)) * r) * k;
      break;
    case Quantity::RPM:
      v = (((m / (t * k)) * o) * a) * ft;
      break;
    case Quantity::MPH:
      v = ((t / ((o * a) * ft)) * r) * k;
      break;
    case Quantity::TIRE:
      v = (((m / (r * k)) * o) * a) * ft;
      break;
    case Quantity::OVERDRIVE:
      v = ((t / ((m * a) * ft)) * r) * k;
      break;
  }
  return v.to_double();
}

double compute_unknown(Quantity q, const CalcState& state) {
  return compute_unknown(q, state.entered_values());
}

namespace {

// A result line: the literal text up to the picture, the picture, and the
// literal text after it.
struct ResultLine {
  std::string_view before;
  std::string_view picture;
  std::string_view after;
};

constexpr ResultLine kResultLines[] = {
    {"                    AXLE RATIO IS.............. ", "###.##", " TO 1"},
    {"                      R.P.M. IS.................... ", "######", ""},
    {"                     SPEED IS................. ", "####.#", " M.P.H."},
    {"                    TIRE DIAMETER IS........ ", "######.#", " INCHES"},
    {"                  OVERDRIVE RATIO IS.............  ", "##.###", " TO 1"},
};

constexpr std::string_view kFourValues = "                       YOU MUST ENTER 4 OF THE VALUES ";
constexpr std::string_view kContinue = "                           HIT ANY KEY TO CONTINUE....";

}  // namespace

void solve_and_show(Console& con, CalcState& state) {
  // Finding the unknown changes nothing, so one event point before the
  // result is stored serves both.
  std::optional<Quantity> unknown = find_unknown(state);
  if (unknown) {
    con.event_point();
    double& result = state.result(*unknown);
    result = compute_unknown(*unknown, state);
    const ResultLine& line = kResultLines[static_cast<int>(*unknown)];
    con.move_cursor(16, 2);
    con.put_line(std::string(line.before) + format_picture(result, line.picture) +
                 std::string(line.after));
    con.move_cursor(20, 2);
    con.put_line(kContinue);
  } else {
    con.set_color(12, 1);
    con.move_cursor(17, 2);
    con.put_line(kFourValues);
    con.set_color(11, 1);
    con.move_cursor(19, 2);
    con.put_line(kContinue);
    con.beep();
  }
  wait_any_key(con);
}

}  // namespace vx
