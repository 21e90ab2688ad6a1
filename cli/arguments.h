// The command line read into a request: what to do, each quantity given,
// and the output form. Everything is checked here, before anything is solved
// or written.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "calc/calc_state.h"
#include "cli/axis.h"

namespace vx::cli {

// The most rows a table may have.
inline constexpr std::int64_t kMaxRows = 100'000;

enum class OutputForm {
  VALUE,  // the unknown alone
  TEXT,   // an aligned table, rounded for reading
  CSV,
  JSON,
};

struct Request {
  enum class Action { SOLVE, HELP, VERSION } action = Action::SOLVE;
  // Every quantity's values, by Quantity; the unknown's is empty.
  std::array<Axis, 5> axes;
  Quantity unknown = Quantity::AXLE;
  // The quantities given, in the order of the command line: the first
  // varies slowest in a table.
  std::vector<Quantity> order;
  bool speed_in_kmh = false;
  OutputForm form = OutputForm::VALUE;
  std::int64_t rows = 1;
};

// argv[1] to argv[argc - 1]. Throws BadArguments.
Request read_arguments(int argc, const char* const* argv);

// The option that names a quantity in messages (--kmh for the speed when
// it was given in km/h).
const char* option_name(Quantity q, bool speed_in_kmh);

}  // namespace vx::cli
