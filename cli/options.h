// Every command and option of the command line, written once. The parser
// (cli/invocation.h), each command's --help, the manual page's options and
// the shell completions are all made from these two tables, so none of them
// can name an option the others do not know.
//
// A command is one entry of kCommands: its name, the options it takes, its
// help and example, and the handler that runs it. An option is one entry of
// kOptions; a command that takes it lists it.
#pragma once

#include <cstddef>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "cli/table_writer.h"

namespace vx::cli {

enum class Opt {
  AXLE,
  RPM,
  MPH,
  KMH,
  TIRE,
  REVS_PER_MILE,
  OVERDRIVE,
  GEARS,
  TCASE,
  NEW_TIRE,
  NEW_AXLE,
  SHIFT,
  BAND,
  REDLINE,
  TEXT,
  ASCII,
  SVG,
  OUTPUT,
  CSV,
  TSV,
  JSON,
  CRLF,
  NO_HEADER,
  ROUND,
  HELP,
  VERSION,
};
inline constexpr std::size_t kOptionCount = static_cast<std::size_t>(Opt::VERSION) + 1;

// What an option's value is: the placeholder in the help, and what the
// shell completions offer.
enum class ValueForm {
  NONE,   // a flag
  RATIO,  // 3.73, 4.10:1, 41/11, lists and ranges
  RPM,    // engine speeds
  SPEED,  // road speeds
  TIRE,   // tyre diameters and sizes
  COUNT,  // a number of revolutions
  FILE,   // a file to write
};

struct OptionEntry {
  Opt id;
  std::string_view name;   // "--axle"
  std::string_view alias;  // another spelling ("--tyre", "-h"), or empty
  ValueForm form;
  std::string_view placeholder;  // "A" in "--axle A"; empty for a flag
  // Where another option gives the same value (--kmh the speed of --mph),
  // that option, and what the value is ("the speed"), for the message when
  // both are given.
  Opt same_as;
  std::string_view gives;
  std::string_view help;  // the help line; "\n" breaks it
};

struct Invocation;

// What the program's standard output is, which only main knows: whether it
// is a terminal that shows colour, and whether the user asked for none
// (NO_COLOR set and not empty).
struct StandardOutput {
  bool color_terminal = false;
  bool no_color = false;
};

// The streams a command writes to.
struct Streams {
  std::ostream& out;
  StreamNewlines newlines;
  StandardOutput standard_output{};
};

// Runs a command whose arguments have been read; throws BadArguments or
// CannotComplete.
using Handler = void (*)(const Invocation& args, Streams& streams);

struct CommandEntry {
  std::string_view name;      // "gears"
  std::string_view synopsis;  // after "veltranox gears "
  std::string_view summary;   // one line: what it answers
  std::span<const Opt> options;
  // Words after the options that it takes, at most (help COMMAND).
  std::size_t operands;
  std::string_view operand_help;
  std::string_view details;  // the paragraph --help adds after the options
  std::string_view example;  // arguments after "veltranox "
  std::string_view example_note;
  Handler run;
};

std::span<const OptionEntry> all_options();
const OptionEntry& option_entry(Opt id);
std::span<const CommandEntry> all_commands();
// The command of that name; nothing for any other word.
const CommandEntry* find_command(std::string_view name);
// The command a first argument that starts with "-" means.
const CommandEntry& default_command();
bool takes(const CommandEntry& command, Opt id);
// The commands with options of their own that take `id`, in the table's
// order, between each two `separator`: "gears, chart".
std::string commands_taking(Opt id, std::string_view separator);
// "solve, gears, ...": every command's name, in the table's order.
std::string command_list();

// The number of single-character edits (insert, delete, replace, swap two
// neighbours) from a to b.
std::size_t edit_distance(std::string_view a, std::string_view b);

}  // namespace vx::cli
