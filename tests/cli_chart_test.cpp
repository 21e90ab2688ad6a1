// `veltranox chart`: what it refuses and why, the form it writes where (the
// text chart unless --svg, in colour only on a colour terminal without
// NO_COLOR, SVG into a FILE.svg), each the chart code's own drawing of the
// same drivetrain, and --output writing a file whole or not at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "chart/svg_chart.h"
#include "chart/text_chart.h"
#include "tests/chart/samples.h"
#include "tests/cli_run.h"
#include "tests/file_text.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

const std::string kFiveSpeed =
    "chart --gears 3.97,2.34,1.46,1,0.79 --axle 3.73 --tire 28 --shift 6000 --band 2000:3000";

std::string drawn(const chart::TextOptions& options) {
  return chart::text_chart(chart::make_chart(chart::samples::five_speed()), options);
}
std::string drawn_svg() {
  return chart::svg_chart(chart::make_chart(chart::samples::five_speed()));
}

TEST(CommandLineChart, WhatItCannotUseIsRefused) {
  const std::string three = "chart --gears 3.97,2.34,1 --axle 3.73 --tire 28 ";
  const std::pair<std::string, std::string> cases[] = {
      {"chart --axle 3.73 --tire 28", "--gears: needed"},
      {"chart --gears 3.97,2.34,1 --tire 28", "--axle: needed"},
      {three + "--tcase 1,2.72", "--tcase: one value here, not a list or range: \"1,2.72\""},
      {three + "--shift 5000,5500,6000",
       "--shift: one engine speed, or one for each of the 2 upshifts: \"5000,5500,6000\""},
      {"chart --gears 3.97 --axle 3.73 --tire 28 --shift 6000", "--shift: needs two gears or more"},
      {three + "--band 3000", "--band: LOW:HIGH, two engine speeds such as 2000:3000: \"3000\""},
      {three + "--band 2000:3000:500",
       "--band: LOW:HIGH, two engine speeds such as 2000:3000: \"2000:3000:500\""},
      {three + "--band 3000:2000",
       "chart: the band's low end must be at least 0 and below its high end"},
      {three + "--shift 7000 --redline 6000", "chart: a shift speed is above the redline"},
      {three + "--svg --text", "--svg and --text: choose one"},
      {three + "--ascii --svg", "--svg and --ascii: choose one"},
      {three + "--rpm 2000", "--rpm: not an option of chart (it is one of solve, gears, crawl)"},
      {three + "--csv",
       "--csv: not an option of chart (it is one of solve, gears, regear, "
       "speedo, crawl)"},
  };
  for (const auto& [args, err] : cases) {
    const CliRun r = run_cli(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.out, "") << args;
    EXPECT_EQ(r.err, "veltranox: " + err + "\n") << args;
  }
}

TEST(CommandLineChart, EachFormIsTheChartCodesDrawingInColorOnlyOnAColorTerminal) {
  const StandardOutput pipe{}, terminal{true, false}, no_color{true, true};
  struct Case {
    std::string more;
    StandardOutput out;
    std::string want;
  } cases[] = {
      // With neither --text nor --svg: the text chart, wherever it goes.
      {"", pipe, drawn({false, false})},        {"", terminal, drawn({false, true})},
      {"", no_color, drawn({false, false})},    {" --text", terminal, drawn({false, true})},
      {" --ascii", pipe, drawn({true, false})}, {" --ascii", terminal, drawn({true, true})},
      {" --svg", terminal, drawn_svg()},
  };
  for (const Case& c : cases) {
    const CliRun r = run_cli(words(kFiveSpeed + c.more), StreamNewlines::AS_WRITTEN, c.out);
    EXPECT_EQ(r.status, 0) << c.more << r.err;
    EXPECT_EQ(r.out, c.want) << c.more << (c.out.color_terminal ? " on a terminal" : "");
  }
  EXPECT_NE(drawn({false, true}), drawn({false, false})) << "the colour is there to be left out";
}

class ChartFile : public ::testing::Test {
 protected:
  // A folder of its own, which no other run of the suite (another build's,
  // at the same time) can share: a fresh random name, made or tried again.
  void SetUp() override {
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::random_device random;
    do {
      dir_ = fs::temp_directory_path() / ("vx-chart-" + test + "-" + std::to_string(random()));
    } while (!fs::create_directory(dir_));
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The files the folder holds, by name.
  std::vector<std::string> names() const {
    std::vector<std::string> all;
    for (const auto& e : fs::directory_iterator(dir_)) all.push_back(e.path().filename().string());
    std::sort(all.begin(), all.end());
    return all;
  }
  CliRun chart_to(const std::string& file, const std::string& more = "") {
    return run_cli(words(kFiveSpeed + more + " --output " + (dir_ / file).string()),
                   StreamNewlines::AS_WRITTEN, StandardOutput{true, false});
  }
  fs::path dir_;
};

TEST_F(ChartFile, TheFormFollowsTheFlagsOrTheNameAndNeverHasColor) {
  const std::pair<std::string, std::string> cases[][2] = {
      {{"chart.svg", ""}, {drawn_svg(), ""}},
      {{"chart.SVG", ""}, {drawn_svg(), ""}},
      {{"chart.txt", ""}, {drawn({false, false}), ""}},
      {{"chart.svg", " --text"}, {drawn({false, false}), ""}},
      {{"chart.txt", " --svg"}, {drawn_svg(), ""}},
      {{"chart.txt", " --ascii"}, {drawn({true, false}), ""}},
  };
  for (const auto& c : cases) {
    const std::string& file = c[0].first;
    const std::string& more = c[0].second;
    const CliRun r = chart_to(file, more);
    EXPECT_EQ(r.status, 0) << file << more << r.err;
    EXPECT_EQ(r.out, "") << "nothing on standard output";
    EXPECT_EQ(file_text(dir_ / file), c[1].first) << file << more;
    fs::remove(dir_ / file);
  }
}

TEST_F(ChartFile, AnOldFileIsReplacedWholeAndAFailureLeavesNothingBehind) {
  std::ofstream(dir_ / "chart.svg") << "an older chart";
  ASSERT_EQ(chart_to("chart.svg").status, 0);
  EXPECT_EQ(file_text(dir_ / "chart.svg"), drawn_svg());
  EXPECT_EQ(names(), std::vector<std::string>{"chart.svg"}) << "no part file left beside it";

  const CliRun r = chart_to("no-such-folder/chart.svg");
  EXPECT_EQ(r.status, 1);
  const std::string want =
      "veltranox: --output: cannot write " + (dir_ / "no-such-folder/chart.svg").string() + ": ";
  EXPECT_EQ(r.err.substr(0, want.size()), want) << r.err;
  EXPECT_EQ(names(), std::vector<std::string>{"chart.svg"});

  // A file name that is a folder: nothing written in its place, no part file.
  fs::create_directories(dir_ / "folder.svg");
  EXPECT_EQ(chart_to("folder.svg").status, 1);
  EXPECT_TRUE(fs::is_directory(dir_ / "folder.svg"));
  EXPECT_EQ(names(), (std::vector<std::string>{"chart.svg", "folder.svg"}));
}

}  // namespace
}  // namespace vx::test
