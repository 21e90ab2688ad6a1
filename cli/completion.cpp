// The shell completions for bash, zsh and fish, written from the command
// and option tables: the commands, each command's options, and values where
// they help (the forms a tyre is written in, the axle ratios sold).
#include <algorithm>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/errors.h"
#include "cli/invocation.h"
#include "cli/quoted_text.h"
#include "drivetrain/regear.h"

namespace vx::cli {
namespace {

// One of each form a tyre is written in (none with a blank: the shells
// would split it).
constexpr std::string_view kTireForms[] = {"28",          "28in",        "711mm",
                                           "71.1cm",      "285/75R16",   "LT285/75R16",
                                           "33x12.50R15", "33x12.50-15", "640rpmi"};

// The parts one after the other. Views keep each literal whole in the
// program, where strings built from them would be cut into the compiler's
// 16-byte pieces (which lintian then reads as misspelt words).
std::string cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out.append(p);
  return out;
}

std::string joined(const std::vector<std::string>& words, std::string_view separator = " ") {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : std::string(separator)) + w;
  return out;
}

std::vector<std::string> command_names() {
  std::vector<std::string> names;
  for (const CommandEntry& c : all_commands()) names.emplace_back(c.name);
  return names;
}

// The option's names, aliases too.
std::vector<std::string> names_of(const OptionEntry& o) {
  std::vector<std::string> names{std::string(o.name)};
  if (!o.alias.empty()) names.emplace_back(o.alias);
  return names;
}

std::vector<std::string> options_of(const CommandEntry& c) {
  std::vector<std::string> names;
  for (const OptionEntry& o : all_options()) {
    if (!takes(c, o.id)) continue;
    for (std::string& n : names_of(o)) names.push_back(std::move(n));
  }
  return names;
}

// The values worth offering after an option; empty for most.
std::vector<std::string> values_of(const OptionEntry& o) {
  std::vector<std::string> values;
  if (o.form == ValueForm::TIRE) {
    for (std::string_view f : kTireForms) values.emplace_back(f);
  } else if (o.id == Opt::AXLE || o.id == Opt::NEW_AXLE) {
    for (const drivetrain::CommonRatio& r : drivetrain::common_axle_ratios()) {
      values.emplace_back(r.text);
    }
  }
  return values;
}

// The help on one line.
std::string first_line(std::string_view text) {
  std::string line(text);
  std::replace(line.begin(), line.end(), '\n', ' ');
  return line;
}

// The branches of a shell's case over the word before the cursor: for each
// option with values worth offering, `offer`(its names joined by "|", the
// values joined by blanks); for an option that names a file, `files`(its
// names); for all other options that take a value, `nothing`(their names).
template <typename Offer, typename Files, typename Nothing>
std::string value_cases(Offer offer, Files files, Nothing nothing) {
  std::string cases;
  std::vector<std::string> quiet;
  for (const OptionEntry& o : all_options()) {
    if (o.form == ValueForm::NONE) continue;
    if (o.form == ValueForm::FILE) {
      cases += files(joined(names_of(o), "|"));
      continue;
    }
    const std::vector<std::string> values = values_of(o);
    if (values.empty()) {
      for (std::string& n : names_of(o)) quiet.push_back(std::move(n));
      continue;
    }
    cases += offer(joined(names_of(o), "|"), joined(values));
  }
  return cases + nothing(joined(quiet, "|"));
}

std::string bash_script() {
  std::string s =
      "# bash completion for veltranox, written by `veltranox completion bash` from its\n"
      "# table of commands and options.\n"
      "_veltranox() {\n"
      "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
      "  local command=solve\n"
      "  if ((COMP_CWORD > 1)); then\n"
      "    case ${COMP_WORDS[1]} in\n"
      "      " +
      joined(command_names(), "|") +
      ") command=${COMP_WORDS[1]} ;;\n"
      "    esac\n"
      "  fi\n"
      "  case $prev in\n";
  s += value_cases(
      [](const std::string& names, const std::string& values) {
        return cat({"    ", names, ")\n      COMPREPLY=($(compgen -W '", values,
                    "' -- \"$cur\"))\n      return ;;\n"});
      },
      [](const std::string& names) {
        return cat(
            {"    ", names, ")\n      COMPREPLY=($(compgen -f -- \"$cur\"))\n      return ;;\n"});
      },
      [](const std::string& names) {
        return cat({"    ", names, ")\n      COMPREPLY=()\n      return ;;\n"});
      });
  s += "  esac\n";
  s += "  if ((COMP_CWORD == 1)) && [[ $cur != -* ]]; then\n"
       "    COMPREPLY=($(compgen -W '" +
       joined(command_names()) +
       "' -- \"$cur\"))\n"
       "    return\n  fi\n"
       "  local words\n"
       "  case $command in\n"
       "    help) ((COMP_CWORD == 2)) && COMPREPLY=($(compgen -W '" +
       joined(command_names()) +
       "' -- \"$cur\")); return ;;\n"
       "    completion) ((COMP_CWORD == 2)) && COMPREPLY=($(compgen -W 'bash zsh fish' -- "
       "\"$cur\")); return ;;\n";
  for (const CommandEntry& c : all_commands()) {
    if (c.options.empty()) continue;
    s += "    " + std::string(c.name) + ") words='" + joined(options_of(c)) + "' ;;\n";
  }
  s += "  esac\n"
       "  COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
       "}\n"
       "complete -F _veltranox veltranox\n";
  return s;
}

// zsh's _describe takes "name:description"; a colon in either is escaped.
std::string zsh_item(std::string_view name, std::string_view description) {
  std::string item;
  for (std::string_view part : {name, std::string_view(":"), description}) {
    if (part == ":") {
      item += ':';
      continue;
    }
    for (char c : part) {
      if (c == ':' || c == '\\') item += '\\';
      if (c == '\'') {
        item += "'\\''";
        continue;
      }
      item += c;
    }
  }
  return "'" + item + "'";
}

std::string zsh_script() {
  std::string s =
      "#compdef veltranox\n"
      "# zsh completion for veltranox, written by `veltranox completion zsh` from its\n"
      "# table of commands and options.\n"
      "_veltranox() {\n"
      "  local -a commands items\n"
      "  commands=(\n";
  for (const CommandEntry& c : all_commands()) s += "    " + zsh_item(c.name, c.summary) + "\n";
  s += "  )\n"
       "  local command=solve\n"
       "  if ((CURRENT > 2)); then\n"
       "    case ${words[2]} in\n"
       "      (" +
       joined(command_names(), "|") +
       ") command=${words[2]} ;;\n"
       "    esac\n"
       "  fi\n"
       "  case ${words[CURRENT-1]} in\n";
  s += value_cases(
      [](const std::string& names, const std::string& values) {
        return "    (" + names + ") compadd -- " + values + "; return ;;\n";
      },
      [](const std::string& names) { return "    (" + names + ") _files; return ;;\n"; },
      [](const std::string& names) {
        return "    (" + names + ") _message 'a value'; return ;;\n";
      });
  s += "  esac\n";
  s += "  if ((CURRENT == 2)) && [[ ${words[CURRENT]} != -* ]]; then\n"
       "    _describe -t commands 'command' commands\n"
       "    return\n  fi\n"
       "  case $command in\n"
       "    (help) ((CURRENT == 3)) && _describe -t commands 'command' commands; return ;;\n"
       "    (completion) ((CURRENT == 3)) && compadd -- bash zsh fish; return ;;\n";
  for (const CommandEntry& c : all_commands()) {
    if (c.options.empty()) continue;
    s += "    (" + std::string(c.name) + ") items=(";
    for (const OptionEntry& o : all_options()) {
      if (!takes(c, o.id)) continue;
      for (const std::string& n : names_of(o)) s += " " + zsh_item(n, first_line(o.help));
    }
    s += ") ;;\n";
  }
  s += "  esac\n"
       "  _describe -t options 'option' items\n"
       "}\n"
       "_veltranox \"$@\"\n";
  return s;
}

std::string fish_text(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

std::string fish_script() {
  const std::string commands = joined(command_names());
  std::string s =
      "# fish completion for veltranox, written by `veltranox completion fish` from its\n"
      "# table of commands and options.\n"
      "complete -c veltranox -f\n";
  for (const CommandEntry& c : all_commands()) {
    s += "complete -c veltranox -n __fish_use_subcommand -a " + std::string(c.name) + " -d " +
         fish_text(c.summary) + "\n";
  }
  s += "complete -c veltranox -n '__fish_seen_subcommand_from help' -a " + fish_text(commands) +
       "\n";
  s += "complete -c veltranox -n '__fish_seen_subcommand_from completion' -a 'bash zsh fish'\n";
  for (const OptionEntry& o : all_options()) {
    // The commands that take it; solve also where no command is named.
    std::string named, condition;
    bool solve = false;
    for (const CommandEntry& c : all_commands()) {
      if (!takes(c, o.id)) continue;
      named += (named.empty() ? "" : " ") + std::string(c.name);
      solve = solve || &c == &default_command();
    }
    condition = "__fish_seen_subcommand_from " + named;
    if (solve) condition += "; or not __fish_seen_subcommand_from " + commands;
    for (const std::string& n : names_of(o)) {
      s += "complete -c veltranox -n " + fish_text(condition);
      s += n.starts_with("--") ? " -l " + n.substr(2) : " -s " + n.substr(1);
      if (o.form == ValueForm::FILE) {
        s += " -r -F";
      } else if (o.form != ValueForm::NONE) {
        s += " -x";
        const std::vector<std::string> values = values_of(o);
        if (!values.empty()) s += " -a " + fish_text(joined(values));
      }
      s += " -d " + fish_text(first_line(o.help)) + "\n";
    }
  }
  return s;
}

}  // namespace

void run_completion(const Invocation& args, Streams& streams) {
  const std::string_view shell = args.operands.empty() ? "" : args.operands[0];
  std::string script;
  if (shell == "bash") {
    script = bash_script();
  } else if (shell == "zsh") {
    script = zsh_script();
  } else if (shell == "fish") {
    script = fish_script();
  } else {
    throw BadArguments{shell.empty() ? "completion: needs a shell: bash, zsh or fish"
                                     : "completion: no script for " + quoted(std::string(shell)) +
                                           " (bash, zsh or fish)"};
  }
  if (!write_out(streams.out, script)) throw CannotComplete{"cannot write the output"};
}

}  // namespace vx::cli
