// `veltranox chart`: the gear chart of a drivetrain, as text for a terminal
// (Unicode braille or ASCII, in colour on a terminal that shows it) or as an
// SVG document, to standard output or to a file. The chart's numbers are
// chart/'s, from drivetrain/'s functions: those of `gears`.
//
// With neither --text nor --svg the form is the text chart, wherever the
// output goes: a terminal gets it in colour (unless NO_COLOR is set), a
// pipe or a file the same characters without colour codes; --output to a
// FILE.svg writes the SVG.
#include <string>
#include <vector>

#include "chart/svg_chart.h"
#include "chart/text_chart.h"
#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/errors.h"
#include "cli/output_file.h"
#include "cli/quoted_text.h"

namespace vx::cli {
namespace {

[[noreturn]] void fail(const std::string& message) {
  throw BadArguments{message};
}

// A ratio given once, and its text for the legend (its shortest exact form).
chart::Ratio ratio_of(const Segment& s) {
  return {exact_of(s), s.text};
}

std::vector<chart::Ratio> read_gears(const Invocation& args) {
  std::vector<chart::Ratio> gears;
  for (const Segment& s : read_ratio_list(args, Opt::GEARS).segments) gears.push_back(ratio_of(s));
  return gears;
}

// --band LOW:HIGH, each an engine speed as --rpm takes one.
chart::Band read_band(const Invocation& args) {
  const std::string text(args.at(Opt::BAND).text);
  const std::size_t colon = text.find(':');
  const auto speed = [&](const std::string& part) {
    const std::optional<Decimal> d = Decimal::read(part);
    const std::optional<double> v = d ? nearest_double(*d) : std::nullopt;
    if (!v) fail("--band: LOW:HIGH, two engine speeds such as 2000:3000: " + quoted(text));
    return *v;
  };
  if (colon == std::string::npos) speed("");  // refused: no second end
  return {speed(text.substr(0, colon)), speed(text.substr(colon + 1))};
}

chart::Setup read_setup(const Invocation& args) {
  require(args, Opt::GEARS);
  require(args, Opt::AXLE);
  require(args, Opt::TIRE);
  chart::Setup s;
  s.gears = read_gears(args);
  s.axle_ratio = read_single(args, Opt::AXLE).first.solver;
  s.tire_diameter = read_single(args, Opt::TIRE).first.solver;
  if (args.has(Opt::TCASE)) s.tcase = ratio_of(read_single(args, Opt::TCASE));
  if (args.has(Opt::OVERDRIVE)) s.overdrive = ratio_of(read_single(args, Opt::OVERDRIVE));
  if (args.has(Opt::SHIFT)) s.shift_rpm = read_shift(args, s.gears.size()).rpm;
  if (args.has(Opt::REDLINE)) s.redline = read_single(args, Opt::REDLINE).first.solver;
  if (args.has(Opt::BAND)) s.band = read_band(args);
  const std::string problem = chart::setup_problem(s);
  if (!problem.empty()) fail("chart: " + problem);
  return s;
}

bool ends_in_svg(std::string_view path) {
  if (path.size() < 4) return false;
  std::string end(path.substr(path.size() - 4));
  for (char& c : end) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return end == ".svg";
}

}  // namespace

void run_chart(const Invocation& args, Streams& streams) {
  const bool text_asked = args.has(Opt::TEXT) || args.has(Opt::ASCII);
  if (args.has(Opt::SVG) && text_asked) {
    choose_one("--svg", args.has(Opt::TEXT) ? "--text" : "--ascii");
  }
  const chart::Chart chart = chart::make_chart(read_setup(args));
  const bool to_file = args.has(Opt::OUTPUT);
  const std::string path(to_file ? args.at(Opt::OUTPUT).text : "");
  if (to_file && path.empty()) fail("--output: needs a file name");

  const bool svg = args.has(Opt::SVG) || (to_file && !text_asked && ends_in_svg(path));
  const StandardOutput& so = streams.standard_output;
  const bool color = !svg && !to_file && so.color_terminal && !so.no_color;
  const std::string out =
      svg ? chart::svg_chart(chart) : chart::text_chart(chart, {args.has(Opt::ASCII), color});

  if (to_file) {
    const std::string error = write_whole_file(path, out);
    if (!error.empty()) throw CannotComplete{"--output: " + error};
  } else if (!write_out(streams.out, out)) {
    throw CannotComplete{"cannot write the output"};
  }
}

}  // namespace vx::cli
