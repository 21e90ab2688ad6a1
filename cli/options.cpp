// The command and option tables.
#include "cli/options.h"

#include <algorithm>
#include <vector>

#include "cli/commands.h"

namespace vx::cli {
namespace {

constexpr OptionEntry kOptions[] = {
    {Opt::AXLE, "--axle", "", ValueForm::RATIO, "A", Opt::AXLE, "",
     "axle (final-drive) ratio: 3.73, 4.10:1, or ring and\npinion teeth 41/11"},
    {Opt::RPM, "--rpm", "", ValueForm::RPM, "R", Opt::RPM, "",
     "engine speed in revolutions per minute"},
    {Opt::MPH, "--mph", "", ValueForm::SPEED, "M", Opt::MPH, "", "road speed in miles per hour"},
    {Opt::KMH, "--kmh", "", ValueForm::SPEED, "K", Opt::MPH, "the speed",
     "road speed in kilometres per hour, instead of --mph"},
    {Opt::TIRE, "--tire", "--tyre", ValueForm::TIRE, "T", Opt::TIRE, "the tyre",
     "tyre diameter: inches (28, 28in, 28\"), 711mm, 71.1cm,\n"
     "a metric size (285/75R16, LT285/75R16 126/123R), a\n"
     "flotation size (33x12.50R15, 33x12.50-15), or 640rpmi"},
    {Opt::REVS_PER_MILE, "--revs-per-mile", "", ValueForm::COUNT, "N", Opt::TIRE, "the tyre",
     "the tyre by the turns it makes in a mile, instead of\n--tire"},
    {Opt::OVERDRIVE, "--overdrive", "", ValueForm::RATIO, "O", Opt::OVERDRIVE, "",
     "overdrive (or any other extra reduction) ratio; 1\nunless given"},
    {Opt::GEARS, "--gears", "", ValueForm::RATIO, "G1,G2,...", Opt::GEARS, "",
     "the transmission's gear ratios, first to top"},
    {Opt::TCASE, "--tcase", "", ValueForm::RATIO, "T", Opt::TCASE, "",
     "transfer-case ratio (1,2.72 for high and low range); 1\nunless given"},
    {Opt::NEW_TIRE, "--new-tire", "--new-tyre", ValueForm::TIRE, "T", Opt::NEW_TIRE, "the new tyre",
     "the new tyre, in any form of --tire"},
    {Opt::NEW_AXLE, "--new-axle", "", ValueForm::RATIO, "A", Opt::NEW_AXLE, "",
     "the new axle ratio"},
    {Opt::SHIFT, "--shift", "", ValueForm::RPM, "R", Opt::SHIFT, "",
     "upshift at this engine speed (or a list, one per\nupshift)"},
    {Opt::BAND, "--band", "", ValueForm::RPM, "LOW:HIGH", Opt::BAND, "",
     "the band of engine speeds to shade, as 2000:3000"},
    {Opt::REDLINE, "--redline", "", ValueForm::RPM, "R", Opt::REDLINE, "",
     "the top of the chart: the highest --shift unless given,\nelse 6000"},
    {Opt::TEXT, "--text", "", ValueForm::NONE, "", Opt::TEXT, "",
     "the chart as 80x24 text in Unicode braille (the form\nunless --svg or a FILE.svg is asked "
     "for)"},
    {Opt::ASCII, "--ascii", "", ValueForm::NONE, "", Opt::ASCII, "",
     "the text chart in plain ASCII"},
    {Opt::SVG, "--svg", "", ValueForm::NONE, "", Opt::SVG, "", "the chart as an SVG document"},
    {Opt::OUTPUT, "--output", "", ValueForm::FILE, "FILE", Opt::OUTPUT, "",
     "write the chart to FILE, whole or not at all (as SVG\nwhen FILE ends in .svg)"},
    {Opt::CSV, "--csv", "", ValueForm::NONE, "", Opt::CSV, "",
     "the table as CSV, with a header row"},
    {Opt::TSV, "--tsv", "", ValueForm::NONE, "", Opt::TSV, "",
     "the table as tab-separated values, with a header row"},
    {Opt::JSON, "--json", "", ValueForm::NONE, "", Opt::JSON, "",
     "the table as JSON, an array of objects"},
    {Opt::CRLF, "--crlf", "", ValueForm::NONE, "", Opt::CRLF, "",
     "with --csv or --tsv: end lines with CRLF (RFC 4180)"},
    {Opt::NO_HEADER, "--no-header", "", ValueForm::NONE, "", Opt::NO_HEADER, "",
     "no header row (text, CSV and TSV)"},
    {Opt::ROUND, "--round", "", ValueForm::NONE, "", Opt::ROUND, "",
     "the answer rounded as the screen shows it (2470)"},
    {Opt::HELP, "--help", "-h", ValueForm::NONE, "", Opt::HELP, "",
     "this help (also /?), whatever else is given"},
    {Opt::VERSION, "--version", "", ValueForm::NONE, "", Opt::VERSION, "", "the name and version"},
};
static_assert(std::size(kOptions) == kOptionCount);

// The options of each command, in the order --help lists them.
constexpr Opt kSolveOptions[] = {
    Opt::AXLE,          Opt::RPM,       Opt::MPH,   Opt::KMH,       Opt::TIRE,
    Opt::REVS_PER_MILE, Opt::OVERDRIVE, Opt::GEARS, Opt::TCASE,     Opt::CSV,
    Opt::TSV,           Opt::JSON,      Opt::CRLF,  Opt::NO_HEADER, Opt::ROUND,
};
constexpr Opt kGearsOptions[] = {
    Opt::GEARS,     Opt::AXLE, Opt::TIRE, Opt::REVS_PER_MILE, Opt::TCASE,
    Opt::OVERDRIVE, Opt::RPM,  Opt::MPH,  Opt::KMH,           Opt::SHIFT,
    Opt::CSV,       Opt::TSV,  Opt::JSON, Opt::CRLF,          Opt::NO_HEADER,
};
constexpr Opt kRegearOptions[] = {
    Opt::AXLE, Opt::TIRE, Opt::REVS_PER_MILE, Opt::NEW_TIRE, Opt::NEW_AXLE,
    Opt::MPH,  Opt::KMH,  Opt::GEARS,         Opt::TCASE,    Opt::OVERDRIVE,
    Opt::CSV,  Opt::TSV,  Opt::JSON,          Opt::CRLF,     Opt::NO_HEADER,
};
constexpr Opt kSpeedoOptions[] = {
    Opt::TIRE, Opt::REVS_PER_MILE, Opt::NEW_TIRE, Opt::AXLE, Opt::NEW_AXLE, Opt::MPH,
    Opt::KMH,  Opt::CSV,           Opt::TSV,      Opt::JSON, Opt::CRLF,     Opt::NO_HEADER,
};
constexpr Opt kCrawlOptions[] = {
    Opt::GEARS, Opt::TCASE, Opt::AXLE, Opt::TIRE, Opt::REVS_PER_MILE, Opt::OVERDRIVE,
    Opt::RPM,   Opt::CSV,   Opt::TSV,  Opt::JSON, Opt::CRLF,          Opt::NO_HEADER,
};

constexpr Opt kChartOptions[] = {
    Opt::GEARS, Opt::AXLE,    Opt::TIRE, Opt::REVS_PER_MILE, Opt::TCASE, Opt::OVERDRIVE, Opt::SHIFT,
    Opt::BAND,  Opt::REDLINE, Opt::TEXT, Opt::ASCII,         Opt::SVG,   Opt::OUTPUT,
};

constexpr CommandEntry kCommands[] = {
    {"solve", "[solve] OPTION...", "one quantity from the other four", kSolveOptions, 0, "",
     "Give four of --axle, --rpm, --mph (or --kmh), --tire and --overdrive; the\n"
     "fifth, left out or given as 0, is solved. With --gears (and --tcase) the\n"
     "reduction is gear x tcase x overdrive, one row per gear.",
     "--axle 3.23 --rpm 2500 --tire 29", "the road speed in MPH", run_solve},
    {"gears", "--gears G1,G2,... --axle A --tire T [--rpm R | --mph M] [--shift R]",
     "the speeds in every gear, and the upshifts", kGearsOptions, 0, "",
     "With --rpm, the road speed in each gear at each engine speed; with --mph\n"
     "or --kmh, the engine speed in each gear at each road speed. --shift adds\n"
     "each upshift: the road speed at R in one gear, the engine speed in the\n"
     "next at that road speed, and the drop.",
     "gears --gears 3.97,2.34,1.46,1,0.79 --axle 3.73 --tire 28 --rpm 2000:6000:1000 "
     "--shift 6000",
     "the speed in each gear from 2000 to 6000 RPM, and the upshifts at 6000", run_gears},
    {"regear", "--axle A --tire T --new-tire T [--mph M] [--new-axle A]",
     "the axle ratio for new tyres", kRegearOptions, 0, "",
     "The exact ratio axle x new / old, then the commonly sold ratios nearest\n"
     "to it, each with its engine speed at the road speed (65 MPH unless\n"
     "given) and how far that is from the old one. With --gears, in top gear.\n"
     "--new-axle shows that one ratio instead.",
     "regear --axle 3.73 --tire 31 --new-tire 35", "the ratio for 35-inch tyres after 31",
     run_regear},
    {"speedo", "--tire T --new-tire T [--axle A --new-axle A] (--mph M | --kmh K)",
     "the speedometer after new tyres or axle", kSpeedoOptions, 0, "",
     "The speedometer was right with the old tyre and axle: the true speed when\n"
     "it shows each speed given, what it shows at that true speed, and how far\n"
     "off it reads.",
     "speedo --tire 31 --new-tire 35 --mph 65", "65 on the speedometer after 35-inch tyres",
     run_speedo},
    {"crawl", "--gears G1,... --tcase T --axle A --tire T [--rpm R]",
     "the crawl ratio and the speed at idle", kCrawlOptions, 0, "",
     "The crawl ratio is first gear x low range x axle x overdrive; with lists,\n"
     "the first gear and the largest transfer-case ratio. The road speed is at\n"
     "750 RPM unless --rpm is given.",
     "crawl --gears 3.97,2.34,1.46,1,0.79 --tcase 1,2.72 --axle 4.56 --tire 35",
     "the crawl ratio and speed of a five-speed with a low range", run_crawl},
    {"chart", "--gears G1,G2,... --axle A --tire T [--shift R] [--band LOW:HIGH] [--svg]",
     "the gear chart, as text or as SVG", kChartOptions, 0, "",
     "Each gear's line from 0 to the redline, in MPH below and km/h above, with\n"
     "the drop at each upshift (--shift) and the band shaded. On a terminal in\n"
     "colour (unless NO_COLOR is set); into a pipe or a file the same text\n"
     "without colour, unless --svg asks for the SVG document. One chart shows\n"
     "one transfer-case range: --tcase takes a single ratio here.",
     "chart --gears 3.97,2.34,1.46,1,0.79 --axle 3.73 --tire 28 --shift 6000 "
     "--band 2000:3000",
     "the chart of a five-speed, shifting at 6000 RPM", run_chart},
    {"help",
     "[COMMAND]",
     "the usage, of one command or of all",
     {},
     1,
     "[COMMAND]",
     "",
     "help gears",
     "the options of gears",
     run_help},
    {"completion",
     "SHELL",
     "the completion script for bash, zsh, fish",
     {},
     1,
     "SHELL",
     "Installed with the program for bash, zsh and fish; to use it in a shell\n"
     "of your own: source <(veltranox completion bash).",
     "completion bash",
     "",
     run_completion},
};

}  // namespace

std::span<const OptionEntry> all_options() {
  return kOptions;
}

const OptionEntry& option_entry(Opt id) {
  return kOptions[static_cast<std::size_t>(id)];
}

std::span<const CommandEntry> all_commands() {
  return kCommands;
}

const CommandEntry* find_command(std::string_view name) {
  for (const CommandEntry& c : kCommands) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

const CommandEntry& default_command() {
  return kCommands[0];
}

bool takes(const CommandEntry& command, Opt id) {
  return id == Opt::HELP || id == Opt::VERSION ||
         std::find(command.options.begin(), command.options.end(), id) != command.options.end();
}

std::string commands_taking(Opt id, std::string_view separator) {
  std::string names;
  for (const CommandEntry& c : all_commands()) {
    if (c.options.empty() || !takes(c, id)) continue;
    if (!names.empty()) names += separator;
    names += c.name;
  }
  return names;
}

std::string command_list() {
  std::string list;
  for (const CommandEntry& c : kCommands) list += (list.empty() ? "" : ", ") + std::string(c.name);
  return list;
}

std::size_t edit_distance(std::string_view a, std::string_view b) {
  // Optimal string alignment: three rows of the table suffice.
  std::vector<std::size_t> before(b.size() + 1), last(b.size() + 1), row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) last[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        row[j] = std::min(row[j], before[j - 2] + 1);
      }
    }
    before.swap(last);
    last.swap(row);
  }
  return last[b.size()];
}

}  // namespace vx::cli
