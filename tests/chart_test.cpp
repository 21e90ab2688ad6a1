// The gear chart: round ticks and the axes' ranges for a few drivetrains,
// the upshifts and each gear's end against computations of their own here,
// the band, the setups a chart cannot be drawn from; the text forms against
// golden files (tests/chart/golden/, written by `chart_sample SAMPLE FORM
// FILE` after a change that is meant); and the SVG read back through its own
// axes: each line's end, each step and the band where the ticks put them.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "chart/gear_colors.h"
#include "chart/svg_chart.h"
#include "chart/text_chart.h"
#include "drivetrain/gearing.h"
#include "tests/chart/samples.h"
#include "tests/file_text.h"

namespace vx::chart {
namespace {

Decimal dec(const std::string& text) {
  return *Decimal::read(text);
}

std::vector<std::string> labels(const Axis& axis) {
  std::vector<std::string> out;
  for (const Tick& t : axis.ticks) out.push_back(t.label);
  return out;
}

TEST(RoundStep, IsTheSmallestOneTwoOrFiveThatReachesTheTopInTenSteps) {
  const std::pair<const char*, const char*> cases[] = {
      {"100", "10"},    {"101", "20"},   {"1", "0.1"},         {"7", "1"},      {"10", "1"},
      {"10.0001", "2"}, {"5", "0.5"},    {"6000", "1000"},     {"5000", "500"}, {"0.0123", "0.002"},
      {"169.6", "20"},  {"4500", "500"}, {"999999", "100000"},
  };
  for (const auto& [top, step] : cases) {
    EXPECT_EQ(decimal_text(round_step(dec(top), kMostSteps)), step) << "top " << top;
  }
}

TEST(DecimalText, WritesThePlainDigits) {
  const std::pair<const char*, const char*> cases[] = {{"0", "0"},       {"25", "25"},
                                                       {"0.5", "0.5"},   {"1000", "1000"},
                                                       {"-2.5", "-2.5"}, {"0.002", "0.002"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(decimal_text(dec(in)), out);
  EXPECT_EQ(double_text(3.73), "3.73");
  EXPECT_EQ(double_text(41.0 / 11.0), "3.727272727272727");
}

// The road speed in mph at `rpm` for a reduction, computed here in long
// double from the relation itself: rpm x tyre x 0.2618f = 88 x mph x axle x
// reduction.
long double mph_at(const chart::Setup& s, long double reduction, long double rpm) {
  return rpm * s.tire_diameter * static_cast<long double>(0.2618f) /
         (88.0L * s.axle_ratio * reduction);
}

// Each gear's reduction as an exact quotient of integers, computed by hand.
std::vector<double> hand_reductions(const std::string& sample) {
  if (sample == "five-speed") return {3.97, 2.34, 1.46, 1, 0.79};
  // 121/30 x 2.72 = 32912/3000; the others x 2.72.
  if (sample == "crawler") return {32912.0 / 3000.0, 6.5008, 4.1344, 2.72, 2.1216};
  return {4.70, 2.99, 2.15, 1.80, 1.52, 1.28, 1, 0.85, 0.69, 0.64};
}

struct AxesCase {
  const char* sample;
  double speed_max;
  std::vector<std::string> mph, kmh, rpm;
};

TEST(ChartModel, TicksAndRangesForEachDrivetrain) {
  const AxesCase cases[] = {
      // Fifth at 6000 rpm: 169.6 mph, so 0 to 180 in 20s; 180 mph is 289.7 km/h.
      {"five-speed",
       180,
       {"0", "20", "40", "60", "80", "100", "120", "140", "160", "180"},
       {"0", "50", "100", "150", "200", "250"},
       {"0", "1000", "2000", "3000", "4000", "5000", "6000"}},
      // Low range: 48.4 mph at the 4500 redline, 0 to 50 in 5s; 80.5 km/h.
      {"crawler",
       50,
       {"0", "5", "10", "15", "20", "25", "30", "35", "40", "45", "50"},
       {"0", "10", "20", "30", "40", "50", "60", "70", "80"},
       {"0", "500", "1000", "1500", "2000", "2500", "3000", "3500", "4000", "4500"}},
      // A redline of 6500 that is no tick: the ticks stop at 6000.
      {"ten-speed",
       300,
       {"0", "50", "100", "150", "200", "250", "300"},
       {"0", "50", "100", "150", "200", "250", "300", "350", "400", "450"},
       {"0", "1000", "2000", "3000", "4000", "5000", "6000"}},
  };
  for (const AxesCase& c : cases) {
    SCOPED_TRACE(c.sample);
    const chart::Setup setup = samples::by_name().at(c.sample)();
    ASSERT_EQ(setup_problem(setup), "");
    const Chart chart = make_chart(setup);
    EXPECT_EQ(chart.speed_max, c.speed_max);
    EXPECT_EQ(labels(chart.mph), c.mph);
    EXPECT_EQ(labels(chart.kmh), c.kmh);
    EXPECT_EQ(labels(chart.rpm), c.rpm);
    for (const Tick& t : chart.rpm.ticks) EXPECT_EQ(t.at, std::stod(t.label));
    for (const Tick& t : chart.mph.ticks) EXPECT_EQ(t.at, std::stod(t.label));
    // A km/h tick stands at its speed in mph: kmh / 1.609344, rounded once.
    for (const Tick& t : chart.kmh.ticks) {
      EXPECT_EQ(t.at, std::stod(t.label) * 1000000 / 1609344.0) << t.label << " km/h";
    }
  }
}

TEST(ChartModel, AFastestGearThatEndsOnATickEndsTheAxisThere) {
  // A redline at which fifth makes exactly 100 mph on 28-inch tyres, found
  // among the doubles next to the one the relation gives.
  chart::Setup s = samples::five_speed();
  s.band.reset();
  s.shift_rpm.clear();
  const auto fifth = [](double rpm) {
    return drivetrain::road_speed_in_gear({3.73, 28, {0.79}}, 0, rpm);
  };
  const double near = 100 * 88 * 3.73 * 0.79 / (28 * static_cast<double>(0.2618f));
  s.redline = near;
  for (int i = 1; i < 400 && fifth(s.redline) != 100; ++i) {
    s.redline = near;
    for (int k = 0; k < i / 2; ++k) s.redline = std::nextafter(s.redline, i % 2 ? 0.0 : 1e9);
  }
  ASSERT_EQ(fifth(s.redline), 100);
  const Chart chart = make_chart(s);
  EXPECT_EQ(chart.speed_max, 100);
  EXPECT_EQ(labels(chart.mph).back(), "100");
  EXPECT_EQ(chart.mph.ticks.size(), 11u);
}

TEST(ChartModel, EachGearEndsAtTheRedlineAndEachUpshiftLandsOnTheNextGear) {
  for (const auto& [name, make] : samples::by_name()) {
    SCOPED_TRACE(name);
    const chart::Setup setup = make();
    const Chart chart = make_chart(setup);
    const std::vector<double> reductions = hand_reductions(name);
    ASSERT_EQ(chart.gears.size(), reductions.size());
    for (std::size_t g = 0; g < reductions.size(); ++g) {
      EXPECT_EQ(chart.gears[g].reduction, reductions[g]) << "gear " << g + 1;
      const long double want = mph_at(setup, reductions[g], chart.redline);
      EXPECT_NEAR(chart.gears[g].top_speed, want, 1e-12 * want) << "gear " << g + 1;
    }
    ASSERT_EQ(chart.shifts.size(), reductions.size() - 1);
    for (std::size_t n = 0; n + 1 < reductions.size(); ++n) {
      const drivetrain::Upshift& u = chart.shifts[n];
      const double rpm = setup.shift_rpm[setup.shift_rpm.size() == 1 ? 0 : n];
      EXPECT_EQ(u.from, n);
      EXPECT_EQ(u.rpm_before, rpm);
      const long double speed = mph_at(setup, reductions[n], rpm);
      EXPECT_NEAR(u.road_speed, speed, 1e-12 * speed) << "upshift " << n + 1;
      // The same road speed in the next gear turns the engine slower by the
      // ratio of the two reductions.
      const long double after = rpm * (reductions[n + 1] / static_cast<long double>(reductions[n]));
      EXPECT_NEAR(u.rpm_after, after, 1e-9 * after) << "upshift " << n + 1;
    }
  }
}

TEST(ChartModel, TheRedlineIsGivenOrTheHighestShiftSpeedOr6000) {
  chart::Setup s = samples::five_speed();
  const std::pair<std::vector<double>, double> cases[] = {
      {{}, 6000}, {{5500}, 5500}, {{5000, 5200, 5600, 5400}, 5600}};
  for (const auto& [shifts, redline] : cases) {
    s.shift_rpm = shifts;
    s.band.reset();
    EXPECT_EQ(make_chart(s).redline, redline);
  }
  s.redline = 7000;
  EXPECT_EQ(make_chart(s).redline, 7000);
}

TEST(ChartModel, SetupsThatCannotBeDrawnSayWhy) {
  const auto with = [](auto change) {
    chart::Setup s = samples::five_speed();
    change(s);
    return setup_problem(s);
  };
  const std::pair<std::string, std::string> cases[] = {
      {with([](chart::Setup& s) { s.axle_ratio = 0; }), "axle ratio"},
      {with([](chart::Setup& s) { s.tire_diameter = -28; }), "tyre diameter"},
      {with([](chart::Setup& s) { s.tire_diameter = NAN; }), "tyre diameter"},
      {with([](chart::Setup& s) { s.gears.clear(); }), "at least one gear"},
      {with([](chart::Setup& s) { s.gears.resize(21, samples::ratio("1")); }), "at most 20 gears"},
      {with([](chart::Setup& s) { s.gears[2] = samples::ratio("0"); }), "gear 3"},
      {with([](chart::Setup& s) { s.overdrive = samples::ratio("-1"); }), "gear 1"},
      {with([](chart::Setup& s) { s.shift_rpm = {0}; }), "shift speed must be a positive"},
      {with([](chart::Setup& s) { s.redline = 5000; }), "shift speed is above the redline"},
      {with([](chart::Setup& s) {
         s.shift_rpm = {5000, 6000};
       }),
       "one for each of the 4 upshifts"},
      {with([](chart::Setup& s) {
         s.band = Band{3000, 2000};
       }),
       "band's low end"},
      {with([](chart::Setup& s) {
         s.band = Band{-1, 2000};
       }),
       "band's low end"},
      {with([](chart::Setup& s) {
         s.band = Band{2000, 6500};
       }),
       "band ends above the redline"},
      {with([](chart::Setup& s) { s.redline = 2e6; }), "redline must be from 1 to 1000000"},
      {with([](chart::Setup& s) { s.tire_diameter = 1e9; }), "over 1000000 mph"},
      {with([](chart::Setup& s) { s.tire_diameter = 1e-6; }), "less than 0.01 mph"},
  };
  for (const auto& [problem, says] : cases) {
    EXPECT_NE(problem.find(says), std::string::npos) << '"' << problem << "\" should say " << says;
  }
  EXPECT_EQ(with([](chart::Setup& s) {
              s.band = Band{0, 6000};
            }),
            "")
      << "a band may span the chart";
}

// ---- The text forms ----

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string without_color(const std::string& text) {
  return std::regex_replace(text, std::regex("\x1b\\[[0-9]+m"), "");
}

// Columns of a UTF-8 line: every code point here takes one.
std::size_t columns(const std::string& line) {
  std::size_t n = 0;
  for (unsigned char c : line) n += (c & 0xC0) != 0x80;
  return n;
}

struct Golden {
  const char* sample;
  const char* form;
  TextOptions options;
};
constexpr Golden kGoldens[] = {
    {"five-speed", "text", {false, false}},  {"five-speed", "ascii", {true, false}},
    {"five-speed", "colour", {false, true}}, {"crawler", "text", {false, false}},
    {"crawler", "ascii", {true, false}},
};

TEST(TextChart, EachSampleIsItsGoldenFile) {
  for (const Golden& g : kGoldens) {
    const std::string file = std::string(VX_CHART_GOLDEN) + "/" + g.sample + "-" + g.form + ".txt";
    const std::string want = test::file_text(file);
    ASSERT_FALSE(want.empty()) << file << " is missing";
    const std::string got = text_chart(make_chart(samples::by_name().at(g.sample)()), g.options);
    EXPECT_EQ(got, want) << g.sample << " " << g.form << ", as drawn now:\n" << got;
  }
}

TEST(TextChart, FitsIn80By24InEveryFormAndTheColorIsOnlyAdded) {
  for (const auto& [name, make] : samples::by_name()) {
    const Chart chart = make_chart(make());
    for (const TextOptions options : {TextOptions{false, false}, TextOptions{true, false}}) {
      SCOPED_TRACE(name + (options.ascii ? " ascii" : " braille"));
      const std::string text = text_chart(chart, options);
      const std::vector<std::string> lines = lines_of(text);
      EXPECT_EQ(lines.size(), 24u);
      for (const std::string& line : lines) {
        EXPECT_LE(columns(line), 80u) << line;
        EXPECT_TRUE(line.empty() || line.back() != ' ') << "a trailing blank: " << line;
        if (options.ascii) {
          for (unsigned char c : line) EXPECT_LT(c, 0x80) << line;
        }
      }
      EXPECT_EQ(text.find('\x1b'), std::string::npos) << "no colour unless asked for";
      TextOptions colored = options;
      colored.color = true;
      EXPECT_EQ(without_color(text_chart(chart, colored)), text);
    }
  }
}

// The runs of digits in a coloured line, each with the colour it is in.
std::vector<std::pair<std::string, int>> numbers_in(const std::string& line) {
  std::vector<std::pair<std::string, int>> runs;
  int sgr = 0;
  bool in_run = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\x1b') {
      const std::size_t m = line.find('m', i);
      sgr = std::stoi(line.substr(i + 2, m - i - 2));
      i = m;
      in_run = false;
      continue;
    }
    const bool digit = line[i] >= '0' && line[i] <= '9';
    if (digit && !in_run) runs.push_back({"", sgr});
    if (digit) runs.back().first += line[i];
    in_run = digit;
  }
  return runs;
}

TEST(TextChart, EachGearsNumberAndLineAreInItsOwnColor) {
  const Chart chart = make_chart(samples::ten_speed());
  const std::vector<std::string> lines = lines_of(text_chart(chart, {false, true}));
  // Row 2 is the redline, where each line ends beside its number; the
  // legend gives each number its ratio.
  const auto at_top = numbers_in(lines[2]);
  for (std::size_t g = 0; g < chart.gears.size(); ++g) {
    const int sgr = gear_color(g).sgr;
    const std::string number = std::to_string(g + 1);
    EXPECT_NE(std::find(at_top.begin(), at_top.end(), std::make_pair(number, sgr)), at_top.end())
        << "gear " << number << " at the top of its line";
    const std::string code = "\x1b[" + std::to_string(sgr) + "m";
    EXPECT_NE(lines[23].find(code + number + ":" + chart.gears[g].ratio_text), std::string::npos)
        << "gear " << number << " in the legend";
  }
}

TEST(TextChart, AnotherRatioInOneGearMovesOnlyThePicture) {
  chart::Setup setup = samples::five_speed();
  const std::vector<std::string> before = lines_of(text_chart(make_chart(setup), {}));
  setup.gears[2] = samples::ratio("1.3");
  const std::vector<std::string> after = lines_of(text_chart(make_chart(setup), {}));
  // The axes stay (fifth is still the fastest); third's line, its upshift
  // steps and its ratio in the legend move.
  int plot_rows_changed = 0;
  for (int row = 0; row < 24; ++row) {
    if (row >= 2 && row <= 20) {
      plot_rows_changed += before[row] != after[row];
    } else if (row != 23) {
      EXPECT_EQ(before[row], after[row]) << "row " << row;
    }
  }
  EXPECT_GE(plot_rows_changed, 15);
  EXPECT_NE(after[23].find("3:1.3 "), std::string::npos) << after[23];
}

// ---- The SVG, read back ----

// The attributes of each element named `tag` whose attributes match `has`.
std::vector<std::map<std::string, std::string>> elements(const std::string& svg,
                                                         const std::string& tag,
                                                         const std::string& has = "") {
  std::vector<std::map<std::string, std::string>> found;
  const std::regex element("<" + tag + "\\b([^>]*)>");
  const std::regex attribute("([a-z0-9-]+)=\"([^\"]*)\"");
  for (auto e = std::sregex_iterator(svg.begin(), svg.end(), element); e != std::sregex_iterator();
       ++e) {
    const std::string attrs = (*e)[1];
    if (attrs.find(has) == std::string::npos) continue;
    std::map<std::string, std::string> a;
    for (auto m = std::sregex_iterator(attrs.begin(), attrs.end(), attribute);
         m != std::sregex_iterator(); ++m) {
      a[(*m)[1]] = (*m)[2];
    }
    found.push_back(a);
  }
  return found;
}

// The labels of one axis group: each text's place (x or y) and its value.
std::vector<std::pair<double, double>> axis_labels(const std::string& svg, const std::string& id,
                                                   const char* coordinate) {
  const std::size_t from = svg.find("<g id=\"" + id + "\"");
  const std::string group = svg.substr(from, svg.find("</g>", from) - from);
  std::vector<std::pair<double, double>> out;
  const std::regex text("<text x=\"([-0-9.]+)\" y=\"([-0-9.]+)\">([0-9.]+)</text>");
  for (auto m = std::sregex_iterator(group.begin(), group.end(), text); m != std::sregex_iterator();
       ++m) {
    out.emplace_back(std::stod((*m)[coordinate[0] == 'x' ? 1 : 2]), std::stod((*m)[3]));
  }
  return out;
}

// A scale read from an axis's first and last labels: from a coordinate to
// the value it stands for, and how much value one unit of the viewBox is.
struct Scale {
  double at0, v0, at1, v1;
  double operator()(double at) const { return v0 + (at - at0) / (at1 - at0) * (v1 - v0); }
  double per_unit() const { return std::abs((v1 - v0) / (at1 - at0)); }
};
Scale scale_of(const std::vector<std::pair<double, double>>& ticks) {
  return {ticks.front().first, ticks.front().second, ticks.back().first, ticks.back().second};
}

std::pair<double, double> point(const std::string& points, int which) {
  std::istringstream in(points);
  std::string p;
  for (int i = 0; i <= which; ++i) in >> p;
  const std::size_t comma = p.find(',');
  return {std::stod(p.substr(0, comma)), std::stod(p.substr(comma + 1))};
}

TEST(SvgChart, IsOneStandaloneDocument) {
  const std::string svg = svg_chart(make_chart(samples::five_speed()));
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "
                      "xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"",
                      0),
            0u);
  EXPECT_NE(svg.find("viewBox=\"0 0 800 500\""), std::string::npos);
  EXPECT_NE(svg.find("<title id=\"vx-chart-title\">Gear chart: engine speed against road speed in "
                     "5 gears</title>"),
            std::string::npos);
  EXPECT_NE(svg.find("Upshift 1 to 2 at 33.8 mph: 6000 to 3537 rpm."), std::string::npos);
  for (const char* absent : {"<script", "href", "url(", "@import", "<image", "<style"}) {
    EXPECT_EQ(svg.find(absent), std::string::npos) << absent;
  }
  EXPECT_FALSE(std::regex_search(svg, std::regex("\\son[a-z]+="))) << "an event handler";
  const std::regex family("font-family=\"([^\"]*)\"");
  for (auto m = std::sregex_iterator(svg.begin(), svg.end(), family); m != std::sregex_iterator();
       ++m) {
    EXPECT_EQ((*m)[1], "sans-serif") << "generic families only";
  }
}

TEST(SvgChart, LinesStepsAndBandStandWhereTheAxesAndTheSolverPutThem) {
  for (const auto& [name, make] : samples::by_name()) {
    SCOPED_TRACE(name);
    const chart::Setup setup = make();
    const Chart chart = make_chart(setup);
    const std::string svg = svg_chart(chart);
    const Scale mph = scale_of(axis_labels(svg, "mph-axis", "x"));
    const Scale rpm = scale_of(axis_labels(svg, "rpm-axis", "y"));
    // Coordinates are written to 0.01 of a unit: a value read back through
    // two ticks, each as rounded, may be off by 0.015 of a unit, a little
    // more where the scale goes on past its last tick.
    const double mph_slack = 0.02 * mph.per_unit(), rpm_slack = 0.02 * rpm.per_unit();
    const std::vector<double> reductions = hand_reductions(name);

    const auto lines = elements(svg, "polyline", "class=\"gear\"");
    ASSERT_EQ(lines.size(), reductions.size()) << "one line per gear";
    for (std::size_t g = 0; g < lines.size(); ++g) {
      EXPECT_EQ(lines[g].at("id"), "gear-" + std::to_string(g + 1));
      const auto [x0, y0] = point(lines[g].at("points"), 0);
      const auto [x1, y1] = point(lines[g].at("points"), 1);
      EXPECT_NEAR(mph(x0), 0, mph_slack);
      EXPECT_NEAR(rpm(y0), 0, rpm_slack);
      EXPECT_NEAR(mph(x1), mph_at(setup, reductions[g], chart.redline), mph_slack) << g + 1;
      EXPECT_NEAR(rpm(y1), chart.redline, rpm_slack) << g + 1;
      EXPECT_EQ(lines[g].at("stroke"), gear_color(g).rgb);
    }

    const auto steps = elements(svg, "line", "class=\"shift\"");
    ASSERT_EQ(steps.size(), reductions.size() - 1);
    for (std::size_t n = 0; n < steps.size(); ++n) {
      const double at = setup.shift_rpm[setup.shift_rpm.size() == 1 ? 0 : n];
      EXPECT_EQ(steps[n].at("id"), "shift-" + std::to_string(n + 1));
      EXPECT_EQ(steps[n].at("x1"), steps[n].at("x2")) << "a vertical drop";
      EXPECT_NEAR(mph(std::stod(steps[n].at("x1"))), mph_at(setup, reductions[n], at), mph_slack);
      EXPECT_NEAR(rpm(std::stod(steps[n].at("y1"))), at, rpm_slack);
      EXPECT_NEAR(rpm(std::stod(steps[n].at("y2"))), at * reductions[n + 1] / reductions[n],
                  rpm_slack);
    }

    // Each km/h label stands at its speed in mph on the axis below.
    for (const auto& [x, kmh] : axis_labels(svg, "kmh-axis", "x")) {
      EXPECT_NEAR(mph(x), kmh / 1.609344, mph_slack) << kmh << " km/h";
    }

    const auto band = elements(svg, "rect", "id=\"band\"");
    ASSERT_EQ(band.size(), setup.band ? 1u : 0u);
    if (setup.band) {
      const double top = std::stod(band[0].at("y")), height = std::stod(band[0].at("height"));
      EXPECT_NEAR(rpm(top), setup.band->high, rpm_slack);
      EXPECT_NEAR(rpm(top + height), setup.band->low, 2 * rpm_slack);
    }
  }
}

// Gears out of order put the engine speed after an upshift anywhere up to
// 1e300 rpm; the text chart walks a step dot by dot, so a step not held to
// the plot never ends. The drawing has a deadline of its own: past it the
// test says so and ends the run, since a thread cannot be stopped.
TEST(TextChart, AStepFarBeyondTheRedlineIsDrawnOnlyWithinThePlot) {
  chart::Setup setup = samples::five_speed();
  setup.gears[3] = samples::ratio("73888888888888888888888888888888888888886");
  const Chart chart = make_chart(setup);
  std::packaged_task<std::string()> draw([&] { return text_chart(chart, {true, false}); });
  std::future<std::string> drawn = draw.get_future();
  std::thread(std::move(draw)).detach();
  if (drawn.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    std::fprintf(stderr, "the text chart of a step far beyond the redline is not done in 10 s\n");
    std::_Exit(1);
  }
  EXPECT_EQ(lines_of(drawn.get()).size(), 24u);
}

}  // namespace
}  // namespace vx::chart
