// The option table against what the user reads: each command's --help
// lists exactly its options, the program's --help every command and an
// example of each, the manual page's options are the table's as
// cli/help_text.h writes them, and the manual, the README and the command
// line's guide show a worked example of each command.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "cli/help_text.h"
#include "cli/options.h"
#include "tests/cli_run.h"
#include "tests/file_text.h"

namespace vx::test {
namespace {

using cli::all_commands;
using cli::all_options;

// A file of the source tree, which must be there.
std::string source_text(const std::string& path) {
  const std::string full = std::string(VX_SOURCE_DIR) + "/" + path;
  EXPECT_TRUE(std::ifstream(full)) << path;
  return file_text(full);
}

// Whether a help text has an option's line: two blanks, its label, then
// its help or the end of the line.
bool lists(const std::string& help, const cli::OptionEntry& o) {
  return help.find("\n  " + std::string(o.name) + (o.alias.empty() ? "" : ",")) !=
             std::string::npos ||
         help.find("\n  " + std::string(o.name) + " ") != std::string::npos ||
         help.find("\n  " + std::string(o.name) + "\n") != std::string::npos;
}

TEST(CommandLineHelp, EachCommandsHelpListsExactlyItsOptions) {
  for (const cli::CommandEntry& c : all_commands()) {
    const CliRun r = run_cli({std::string(c.name), "--help"});
    ASSERT_EQ(r.status, 0) << c.name;
    for (const cli::OptionEntry& o : all_options()) {
      EXPECT_EQ(lists(r.out, o), cli::takes(c, o.id)) << c.name << " " << o.name << "\n" << r.out;
    }
    const std::string_view example = c.example.substr(0, c.example.find(' '));
    EXPECT_NE(r.out.find("  veltranox " + std::string(example)), std::string::npos)
        << c.name << ": no example";
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  }
  const std::string general = run_cli("--help").out;
  for (const cli::CommandEntry& c : all_commands()) {
    const std::string named =
        &c == &cli::default_command() ? "[" + std::string(c.name) + "]" : std::string(c.name);
    EXPECT_NE(general.find("veltranox " + named), std::string::npos) << c.name;
  }
}

// The text as roff writes it: each "-" as "\-".
std::string in_roff(std::string_view text) {
  std::string out;
  for (char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

TEST(CommandLineHelp, TheManualsOptionsAreTheTablesAndEachCommandHasItsExample) {
  std::string page = source_text("doc/veltranox.1");
  const std::string want = cli::manual_options();
  const std::size_t start = page.find(".SS Options\n");
  ASSERT_NE(start, std::string::npos) << "doc/veltranox.1 has no .SS Options";
  std::size_t end = page.find("\n.S", start + 1);
  const std::string got = page.substr(start, end == std::string::npos ? end : end + 1 - start);
  EXPECT_EQ(got, want) << "doc/veltranox.1's options, as the table writes them:\n" << want;
  // An example's lines broken with "\" (roff's "\e") are one command line.
  for (std::size_t at; (at = page.find("\\e\n")) != std::string::npos;) {
    const std::size_t from = at > 0 && page[at - 1] == ' ' ? at - 1 : at;
    page.replace(from, page.find_first_not_of(' ', at + 3) - from, " ");
  }
  for (const cli::CommandEntry& c : all_commands()) {
    EXPECT_NE(page.find(in_roff("veltranox " + std::string(c.example))), std::string::npos)
        << "doc/veltranox.1 has no example of " << c.name;
  }
  // The README's section and the command line's guide run an example of each
  // (the docs test checks what they print).
  for (const char* guide : {"README.md", "doc/command-line.md"}) {
    const std::string text = source_text(guide);
    for (const cli::CommandEntry& c : all_commands()) {
      if (c.name == "help" || c.name == "completion") continue;
      const std::string shown =
          c.name == "solve" ? "    $ veltranox --" : "    $ veltranox " + std::string(c.name) + " ";
      EXPECT_NE(text.find(shown), std::string::npos) << guide << " has no example of " << c.name;
    }
  }
}

}  // namespace
}  // namespace vx::test
