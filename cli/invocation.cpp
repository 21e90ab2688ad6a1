// Reading the command line against the option table.
#include "cli/invocation.h"

#include "cli/errors.h"
#include "cli/quoted_text.h"

namespace vx::cli {
namespace {

[[noreturn]] void fail(const std::string& message) {
  throw BadArguments{message};
}

bool is_help(std::string_view arg) {
  return arg == "--help" || arg == "-h" || arg == "/?";
}

// "-5" or "-.5" is a number out of place; "-x" an option not known.
bool is_option_like(std::string_view arg) {
  const bool dashed =
      arg.size() >= 2 && arg[0] == '-' && arg[1] != '.' && (arg[1] < '0' || arg[1] > '9');
  return dashed || arg == "/?";
}

const OptionEntry* find_option(std::string_view name) {
  for (const OptionEntry& o : all_options()) {
    if (o.name == name || (!o.alias.empty() && o.alias == name)) return &o;
  }
  return nullptr;
}

// The known name nearest to `word` among `names`, if it is near enough to
// be a slip of the keyboard: at most two edits, and fewer than half the word.
template <typename Names>
std::optional<std::string_view> nearest(std::string_view word, const Names& names) {
  std::optional<std::string_view> best;
  std::size_t best_distance = 3;
  for (std::string_view name : names) {
    const std::size_t d = edit_distance(word, name);
    if (d < best_distance && 2 * d < name.size()) {
      best = name;
      best_distance = d;
    }
  }
  return best;
}

std::string suggestion(std::optional<std::string_view> name) {
  return name ? "; did you mean " + quoted(std::string(*name)) + "?" : "";
}

[[noreturn]] void unknown_option(std::string_view name, const CommandEntry& command) {
  std::vector<std::string_view> names;
  for (const OptionEntry& o : all_options()) {
    if (!takes(command, o.id)) continue;
    names.push_back(o.name);
    if (!o.alias.empty()) names.push_back(o.alias);
  }
  fail("unknown option: " + quoted(std::string(name)) + suggestion(nearest(name, names)));
}

[[noreturn]] void not_taken(const OptionEntry& o, std::string_view typed,
                            const CommandEntry& command) {
  const std::string others = commands_taking(o.id, ", ");
  fail(std::string(typed) + ": not an option of " + std::string(command.name) + " (it is one of " +
       others + ")");
}

constexpr Opt kForms[] = {Opt::CSV, Opt::TSV, Opt::JSON};

}  // namespace

std::string Invocation::name(Opt id) const {
  return has(id) ? std::string(at(id).name) : std::string(option_entry(id).name);
}

void choose_one(std::string_view a, std::string_view b) {
  fail(std::string(a) + " and " + std::string(b) + ": choose one");
}

Invocation read_invocation(int argc, const char* const* argv) {
  Invocation inv;
  int first = 1;
  const std::string_view word = argc > 1 ? argv[1] : "";
  if (const CommandEntry* c = find_command(word)) {
    inv.command = c;
    inv.named = true;
    first = 2;
  } else {
    inv.command = &default_command();
  }

  // --help wins over everything else on the line, an error too.
  for (int i = first; i < argc && std::string_view(argv[i]) != "--"; ++i) {
    if (is_help(argv[i])) {
      if (!inv.named) inv.command = find_command("help");
      inv.given[static_cast<std::size_t>(Opt::HELP)] = Given{argv[i], ""};
      return inv;
    }
  }
  if (!inv.named && !word.empty() && !is_option_like(word)) {
    std::vector<std::string_view> names;
    for (const CommandEntry& c : all_commands()) names.push_back(c.name);
    fail("unknown command: " + quoted(std::string(word)) + suggestion(nearest(word, names)) +
         " (commands: " + command_list() + "; options start with --)");
  }

  const CommandEntry& command = *inv.command;
  bool options_ended = false;
  for (int i = first; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!options_ended && arg == "--") {
      options_ended = true;
      continue;
    }
    if (options_ended || !is_option_like(arg)) {
      if (inv.operands.size() >= command.operands) {
        fail("unexpected argument: " + quoted(std::string(arg)) +
             (options_ended ? "" : " (options start with --)"));
      }
      inv.operands.push_back(arg);
      continue;
    }
    const std::size_t eq = arg.find('=');
    const std::string_view name = arg.substr(0, eq);
    const OptionEntry* o = find_option(name);
    if (!o) unknown_option(name, command);
    if (!takes(command, o->id)) not_taken(*o, name, command);

    Given g{name, ""};
    if (o->form == ValueForm::NONE) {
      if (eq != std::string_view::npos)
        fail(std::string(name) + ": takes no value: " + quoted(std::string(arg)));
    } else if (eq != std::string_view::npos) {
      g.text = arg.substr(eq + 1);
    } else if (i + 1 < argc) {
      g.text = argv[++i];
    } else {
      fail(std::string(name) + ": needs a value");
    }

    // Options that give the same value (--mph and --kmh) exclude each other.
    for (const OptionEntry& other : all_options()) {
      if (other.same_as != o->same_as || !inv.has(other.id)) continue;
      const std::string_view before = inv.at(other.id).name;
      if (before == name) fail(std::string(name) + ": given twice");
      fail(std::string(name) + ": " + std::string(before) + " already gives " +
           std::string(o->gives.empty() ? other.gives : o->gives));
    }
    inv.given[static_cast<std::size_t>(o->id)] = g;
    inv.order.push_back(o->id);
  }

  for (std::size_t a = 0; a < std::size(kForms); ++a) {
    for (std::size_t b = a + 1; b < std::size(kForms); ++b) {
      if (inv.has(kForms[a]) && inv.has(kForms[b])) {
        choose_one(option_entry(kForms[a]).name, option_entry(kForms[b]).name);
      }
    }
  }
  return inv;
}

}  // namespace vx::cli
