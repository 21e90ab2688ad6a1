// Usage texts and the manual's options, from the tables.
#include "cli/help_text.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "cli/commands.h"
#include "cli/errors.h"
#include "cli/invocation.h"
#include "cli/quoted_text.h"

namespace vx::cli {
namespace {

constexpr std::size_t kLabelWidth = 20;

// The pieces of a text between separators (none for an empty text).
std::vector<std::string_view> pieces(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (!text.empty()) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + 1);
  }
  return parts;
}

std::string label_of(const OptionEntry& o) {
  std::string label(o.name);
  if (!o.alias.empty()) label += ", " + std::string(o.alias);
  if (!o.placeholder.empty()) label += " " + std::string(o.placeholder);
  return label;
}

// "  --axle A            axle ratio ...", its help's lines under each other.
void option_lines(std::string& out, const OptionEntry& o) {
  std::string label = "  " + label_of(o);
  const std::vector<std::string_view> help = pieces(o.help, '\n');
  if (label.size() + 2 > kLabelWidth + 2) {
    out += label + "\n";
    label.clear();
  }
  for (std::string_view line : help) {
    label.resize(kLabelWidth + 2, ' ');
    out += label + std::string(line) + "\n";
    label.clear();
  }
}

// Words broken into lines of at most 79 columns, the first starting with
// `start`, the others indented by `indent`; a break comes only before a word
// that starts an option or a group ("--", "(", "["), and keeps an option
// with its value.
std::string wrapped(std::string start, std::string_view words, std::size_t indent,
                    std::string_view break_mark) {
  const std::vector<std::string_view> w = pieces(words, ' ');
  const auto opens = [](std::string_view word) {
    return word.starts_with("--") || word.starts_with("(") || word.starts_with("[");
  };
  std::string out = std::move(start);
  std::size_t column = out.size();
  for (std::size_t i = 0; i < w.size(); ++i) {
    std::size_t unit = 1 + w[i].size();
    if (opens(w[i]) && i + 1 < w.size() && !opens(w[i + 1])) unit += 1 + w[i + 1].size();
    if (opens(w[i]) && column + unit + break_mark.size() > 79 && column > indent) {
      out += std::string(break_mark) + "\n" + std::string(indent, ' ');
      column = indent;
      out += std::string(w[i]);
      column += w[i].size();
      continue;
    }
    out += " " + std::string(w[i]);
    column += 1 + w[i].size();
  }
  return out + "\n";
}

std::string example_lines(std::string_view args) {
  return wrapped("  veltranox", args, 12, " \\");
}

void example(std::string& out, const CommandEntry& c) {
  out += example_lines(c.example);
  if (!c.example_note.empty()) out += "      " + std::string(c.example_note) + "\n";
}

constexpr std::string_view kValues =
    R"(Values:
  A value follows its option (--mph 60) or an "=" (--mph=60). It is a decimal
  number with a point (60, -1.5, 2.5e3), a list of values separated by commas
  (3.06,1.63,1,0.7), or a range FROM:TO:STEP (30:80:5, both ends included,
  STEP above 0); a list may hold ranges. A ratio is also 4.10:1 or ring and
  pinion teeth 41/11 (A:B is a ratio, FROM:TO:STEP a range).
  The decimal mark is a point. A list of two whole numbers, such as 3,73, is
  refused, since it could be 3.73 written with a decimal comma: write 3.73 for
  one value, or 3,73.0 for the list of two. Lists of three or more, and lists
  with a point, are read as lists.
  The unknown given as 0 is alone; where it is left out instead, a list or
  range of another quantity may hold 0. "--" ends the options.
)";

constexpr std::string_view kOutput =
    R"(Output:
  Single values give the answer alone, the shortest decimal text that reads
  back to the same double (the value the full-screen program computes). A
  list or range gives a table, aligned text with each input as given and the
  solved value rounded as the screen rounds it; --csv, --tsv and --json give
  every value in full (--round: as the screen shows it). CSV and TSV lines end
  in LF (CRLF with --crlf; on Windows always CRLF).
)";

constexpr std::string_view kStatus =
    R"(Exit status: 0 done; 1 a result beyond the range of a double, or output that
cannot be written; 2 arguments that cannot be used (one line on standard
error says which).
)";

}  // namespace

std::string general_usage() {
  std::string out =
      "Usage: veltranox                   the full-screen calculator (needs a terminal)\n";
  for (const CommandEntry& c : all_commands()) {
    std::string line = "       veltranox ";
    if (&c == &default_command()) {
      line += "[" + std::string(c.name) + "] OPTION...";
    } else {
      line +=
          std::string(c.name) + " " + std::string(c.operands > 0 ? c.operand_help : "OPTION...");
    }
    line.resize(std::max<std::size_t>(line.size() + 1, 35), ' ');
    out += line + std::string(c.summary) + "\n";
  }
  out += "       veltranox --help | -h | --version\n";
  out += R"(
Veltranox relates five quantities of a drivetrain:
  engine RPM x tyre diameter x 0.2618 = 88 x MPH x axle ratio x overdrive ratio
Give four of them; the fifth, left out or given as 0, is solved. The commands
gears, regear, speedo and crawl answer the questions around a gear swap;
`veltranox help COMMAND` lists the options of each.

Options of solve:
)";
  for (Opt id : default_command().options) option_lines(out, option_entry(id));
  option_lines(out, option_entry(Opt::HELP));
  option_lines(out, option_entry(Opt::VERSION));
  out += "\n";
  out += kValues;
  out += "\n";
  out += kOutput;
  out += "\n";
  out += kStatus;
  out += "\nExamples:\n";
  for (const CommandEntry& c : all_commands()) {
    if (c.name == "help" || c.name == "completion") continue;
    example(out, c);
  }
  return out;
}

std::string command_usage(const CommandEntry& c) {
  const std::string start =
      "Usage: veltranox" + (&c == &default_command() ? "" : " " + std::string(c.name));
  std::string out = wrapped(start, c.synopsis, start.size() + 1, "");
  std::string summary(c.summary);
  summary[0] = static_cast<char>(summary[0] - 'a' + 'A');
  out += summary + ".\n";
  if (!c.details.empty()) out += "\n" + std::string(c.details) + "\n";
  out += "\nOptions:\n";
  for (Opt id : c.options) option_lines(out, option_entry(id));
  option_lines(out, option_entry(Opt::HELP));
  option_lines(out, option_entry(Opt::VERSION));
  if (!c.options.empty()) {
    out += "\nValues, lists, ranges and the decimal comma: veltranox --help.\n";
  }
  out += "\nExample:\n";
  example(out, c);
  return out;
}

namespace {

// Text for roff: a backslash as "\e", a "-" as the minus that man pages
// want for what is typed (but a hyphen between two letters, as in
// "final-drive"), a leading "." or "'" kept from being a request.
std::string roff(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto letter = [&](std::size_t k) {
      return k < text.size() && std::isalpha(static_cast<unsigned char>(text[k]));
    };
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-' && !(i > 0 && letter(i - 1) && letter(i + 1))) {
      out += "\\-";
    } else {
      out += c;
    }
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

}  // namespace

std::string manual_options() {
  std::string out = ".SS Options\n";
  for (const OptionEntry& o : all_options()) {
    out += ".TP\n";
    std::string label = roff(o.name);
    if (!o.alias.empty()) label += "\\fR, \\fB" + roff(o.alias);
    out += "\\fB" + label + "\\fR";
    if (!o.placeholder.empty()) out += " \\fI" + roff(o.placeholder) + "\\fR";
    out += "\n";
    std::string help(o.help);
    std::replace(help.begin(), help.end(), '\n', ' ');
    out += roff(help) + ".\n";
    out += "Taken by: " + commands_taking(o.id, ", ") + ".\n";
  }
  return out;
}

void run_help(const Invocation& args, Streams& streams) {
  std::string text;
  if (args.operands.empty()) {
    text = general_usage();
  } else {
    const CommandEntry* c = find_command(args.operands[0]);
    if (!c) {
      throw BadArguments{"help: no command " + quoted(std::string(args.operands[0])) +
                         " (commands: " + command_list() + ")"};
    }
    text = command_usage(*c);
  }
  if (!write_out(streams.out, text)) throw CannotComplete{"cannot write the output"};
}

}  // namespace vx::cli
