// Reading the options: each quantity once, its values checked, exactly one
// unknown, and a table of at most kMaxRows rows.
#include "cli/arguments.h"

#include <string>
#include <string_view>

#include "cli/errors.h"
#include "cli/quoted_text.h"

namespace vx::cli {
namespace {

enum class Flag { NONE, CSV, JSON, HELP, VERSION };

struct Option {
  std::string_view name;
  std::optional<Quantity> quantity;  // an option with a value, or a flag
  Flag flag = Flag::NONE;
};

// Several names can lead to one quantity, as --mph and --kmh do, so repeats have to be caught by
// quantity and not by name. Names match only whole and in this exact case.
constexpr Option kOptions[] = {
    {"--axle", Quantity::AXLE},
    {"--rpm", Quantity::RPM},
    {"--mph", Quantity::MPH},
    {"--kmh", Quantity::MPH},
    {"--tire", Quantity::TIRE},
    {"--tyre", Quantity::TIRE},
    {"--overdrive", Quantity::OVERDRIVE},
    {"--csv", std::nullopt, Flag::CSV},
    {"--json", std::nullopt, Flag::JSON},
    {"--help", std::nullopt, Flag::HELP},
    {"-h", std::nullopt, Flag::HELP},
    {"/?", std::nullopt, Flag::HELP},  // as Windows programs take it
    {"--version", std::nullopt, Flag::VERSION},
};

const Option* find_option(std::string_view name) {
  for (const Option& o : kOptions) {
    if (o.name == name) return &o;
  }
  return nullptr;
}

[[noreturn]] void fail(const std::string& message) {
  throw BadArguments{message};
}

}  // namespace

const char* option_name(Quantity q, bool speed_in_kmh) {
  switch (q) {
    case Quantity::AXLE:
      return "--axle";
    case Quantity::RPM:
      return "--rpm";
    case Quantity::MPH:
      return speed_in_kmh ? "--kmh" : "--mph";
    case Quantity::TIRE:
      return "--tire";
    case Quantity::OVERDRIVE:
      break;
  }
  return "--overdrive";
}

Request read_arguments(int argc, const char* const* argv) {
  Request req;
  std::array<bool, 5> given{};
  std::array<std::string, 5> given_as;  // the option name as typed
  std::optional<Flag> form_flag;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // "-5" or "-.5" is a number out of place; "-x" an option not known.
    const bool dashed =
        arg.size() >= 2 && arg[0] == '-' && arg[1] != '.' && (arg[1] < '0' || arg[1] > '9');
    const bool option_like = dashed || arg == "/?";
    if (!option_like)
      fail("unexpected argument: " + quoted(std::string(arg)) + " (options start with --)");
    const std::size_t eq = arg.find('=');
    const std::string_view name = arg.substr(0, eq);
    const Option* option = find_option(name);
    if (!option) fail("unknown option: " + quoted(std::string(name)));
    const std::string name_text(name);

    if (!option->quantity) {
      if (eq != std::string_view::npos)
        fail(name_text + ": takes no value: " + quoted(std::string(arg)));
      switch (option->flag) {
        case Flag::HELP:
          req.action = Request::Action::HELP;
          return req;
        case Flag::VERSION:
          req.action = Request::Action::VERSION;
          return req;
        default:
          if (form_flag && *form_flag != option->flag) fail("--csv and --json: choose one");
          form_flag = option->flag;
          continue;
      }
    }

    std::string_view text;
    if (eq != std::string_view::npos) {
      text = arg.substr(eq + 1);
    } else if (i + 1 < argc) {
      text = argv[++i];
    } else {
      fail(name_text + ": needs a value");
    }
    const Quantity q = *option->quantity;
    const auto k = static_cast<std::size_t>(q);
    if (given[k]) {
      if (given_as[k] == name_text) fail(name_text + ": given twice");
      fail(name_text + ": " + given_as[k] + " already gives the " +
           (q == Quantity::MPH ? "speed" : "tyre"));
    }
    given[k] = true;
    given_as[k] = name_text;
    const bool kmh = name == "--kmh";
    if (q == Quantity::MPH) req.speed_in_kmh = kmh;
    // Miles per hour in one kilometre per hour: 1 / 1.609344.
    const Ratio unit{Decimal(1), kmh ? kKilometresPerMile : Decimal(1)};
    req.axes[k] =
        read_axis(name_text, text, q == Quantity::TIRE ? ValueKind::TIRE : ValueKind::PLAIN, unit,
                  kmh, kMaxRows);
    req.order.push_back(q);
  }

  // The unknown: left out or given as 0; the overdrive ratio is 1 unless given.
  if (!given[static_cast<std::size_t>(Quantity::OVERDRIVE)]) {
    req.axes[static_cast<std::size_t>(Quantity::OVERDRIVE)] = constant_axis(1.0);
  }
  std::vector<Quantity> unknowns;
  for (Quantity q : kQuantities) {
    const auto k = static_cast<std::size_t>(q);
    const bool left_out = !given[k] && q != Quantity::OVERDRIVE;
    if (left_out || (given[k] && req.axes[k].is_unknown_marker())) unknowns.push_back(q);
  }
  if (unknowns.empty()) {
    fail("no unknown: one of --axle, --rpm, " +
         std::string(option_name(Quantity::MPH, req.speed_in_kmh)) +
         ", --tire, --overdrive must be left out or 0");
  }
  if (unknowns.size() > 1) {
    std::string names;
    for (Quantity q : unknowns)
      names += (names.empty() ? "" : ", ") + std::string(option_name(q, req.speed_in_kmh));
    fail(std::to_string(unknowns.size()) + " unknowns (" + names +
         "): give all values but one, which is left out or 0");
  }
  req.unknown = unknowns.front();
  req.axes[static_cast<std::size_t>(req.unknown)] = Axis{};
  std::erase(req.order, req.unknown);

  bool listed = false;
  for (Quantity q : req.order) {
    const Axis& axis = req.axes[static_cast<std::size_t>(q)];
    listed = listed || axis.listed;
    req.rows *= axis.count;  // each at most kMaxRows, so no overflow before the check
    if (req.rows > kMaxRows) {
      fail("the table would have more than " + std::to_string(kMaxRows) + " rows");
    }
  }
  if (form_flag == Flag::CSV) {
    req.form = OutputForm::CSV;
  } else if (form_flag == Flag::JSON) {
    req.form = OutputForm::JSON;
  } else if (listed) {
    req.form = OutputForm::TEXT;
  }
  return req;
}

}  // namespace vx::cli
