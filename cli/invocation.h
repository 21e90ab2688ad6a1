// The command line read against the tables of cli/options.h: which command,
// the text of each option given (and the name it was given by), and the
// words after the options. Nothing is interpreted here beyond that: each
// command reads its values itself.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"

namespace vx::cli {

struct Given {
  std::string_view name;  // as typed: "--tyre" for --tire
  std::string_view text;  // the value; empty for a flag
};

struct Invocation {
  const CommandEntry* command = nullptr;
  // Whether the command was named, or taken from a first option.
  bool named = false;
  std::array<std::optional<Given>, kOptionCount> given;
  // The order options were given in, each once.
  std::vector<Opt> order;
  std::vector<std::string_view> operands;

  bool has(Opt id) const { return given[static_cast<std::size_t>(id)].has_value(); }
  const Given& at(Opt id) const { return *given[static_cast<std::size_t>(id)]; }
  // The name as typed, or the option's own name when it was not given.
  std::string name(Opt id) const;
};

// argv[1] to argv[argc - 1]. --help (or -h, /?) anywhere before "--" makes
// it the command's help, whatever else is there. Throws BadArguments for an
// unknown command or option (with the nearest known one), an option that
// the command does not take, a value missing or given to a flag, an option
// given twice, two output forms, or a word where none is taken.
Invocation read_invocation(int argc, const char* const* argv);

// Throws BadArguments naming the options: "--a and --b: choose one".
[[noreturn]] void choose_one(std::string_view a, std::string_view b);

}  // namespace vx::cli
