// The page's chart view, its program side: the fields' texts as the page
// sends them, read into a chart or a problem that names its field, and the
// calculator's values the view starts from.
#include "backends/web/chart_form.h"

#include <gtest/gtest.h>

namespace vx::web {
namespace {

ChartForm form(std::vector<std::string> gears = {"3.97", "2.34", "1.46", "1", "0.79"}) {
  ChartForm f;
  f.axle = "3.73";
  f.tire = "28";
  f.gears = std::move(gears);
  return f;
}

TEST(ChartFormLines, OneFieldALineTheGearsLast) {
  const ChartForm f =
      chart_form_of_lines("3.73\n28\n0.79\n2.72\n6000\n6500\n2000\n3000\n3.97\n\n1");
  EXPECT_EQ(f.axle, "3.73");
  EXPECT_EQ(f.tire, "28");
  EXPECT_EQ(f.overdrive, "0.79");
  EXPECT_EQ(f.tcase, "2.72");
  EXPECT_EQ(f.shift, "6000");
  EXPECT_EQ(f.redline, "6500");
  EXPECT_EQ(f.band_low, "2000");
  EXPECT_EQ(f.band_high, "3000");
  EXPECT_EQ(f.gears, (std::vector<std::string>{"3.97", "", "1"}));
  EXPECT_TRUE(chart_form_of_lines("3.73\n28").gears.empty()) << "short forms are blank after";
}

TEST(ChartForm, ReadsEachFieldWithItsDefaults) {
  ChartForm f = form({" 3.97 ", "", "41/11", "1:1"});
  f.overdrive = "0.79";
  f.tcase = "";
  const ChartFormReading r = read_chart_form(f);
  ASSERT_TRUE(r.setup) << r.problem;
  const chart::Setup& s = *r.setup;
  EXPECT_EQ(s.axle_ratio, 3.73);
  EXPECT_EQ(s.tire_diameter, 28);
  // A blank gear field is left out, and blanks around a ratio.
  ASSERT_EQ(s.gears.size(), 3u);
  EXPECT_EQ(s.gears[0].text, "3.97");
  EXPECT_EQ(s.gears[1].text, "41/11");
  EXPECT_EQ(s.overdrive.text, "0.79");
  EXPECT_EQ(s.tcase.text, "1") << "a blank transfer case is 1";
  EXPECT_TRUE(s.shift_rpm.empty());
  EXPECT_EQ(s.redline, 0) << "none given: the chart takes the shift speed or 6000";
  EXPECT_FALSE(s.band);

  f.shift = "5800";
  f.redline = "6500";
  f.band_low = "1800";
  f.band_high = "2800";
  const ChartFormReading all = read_chart_form(f);
  ASSERT_TRUE(all.setup) << all.problem;
  EXPECT_EQ(all.setup->shift_rpm, std::vector<double>{5800});
  EXPECT_EQ(all.setup->redline, 6500);
  ASSERT_TRUE(all.setup->band);
  EXPECT_EQ(all.setup->band->low, 1800);
  EXPECT_EQ(all.setup->band->high, 2800);
}

TEST(ChartForm, AProblemNamesItsField) {
  struct Case {
    void (*change)(ChartForm&);
    const char* field;
    const char* says;
  };
  const Case cases[] = {
      {[](ChartForm& f) { f.axle = " "; }, "axle", "type the axle ratio"},
      {[](ChartForm& f) { f.axle = "3.73.1"; }, "axle", "not a ratio"},
      {[](ChartForm& f) { f.tire = ""; }, "tire", "type the tyre"},
      {[](ChartForm& f) { f.tire = "285/75R16"; }, "tire", "not a number of inches"},
      {[](ChartForm& f) { f.overdrive = "x"; }, "overdrive", "the overdrive is not a ratio"},
      {[](ChartForm& f) { f.tcase = "2.72:"; }, "tcase", "the transfer case is not a ratio"},
      {[](ChartForm& f) { f.gears[3] = "1..0"; }, "gear-4", "gear 4 is not a ratio"},
      {[](ChartForm& f) {
         f.gears = {"", ""};
       },
       "gear-1", "at least one gear"},
      {[](ChartForm& f) { f.shift = "6k"; }, "shift", "shift speed is not a number"},
      {[](ChartForm& f) { f.redline = "-"; }, "redline", "redline is not a number"},
      {[](ChartForm& f) { f.band_high = "3000"; }, "band_low", "low end too"},
      {[](ChartForm& f) { f.band_low = "2000"; }, "band_high", "high end too"},
      {[](ChartForm& f) {
         f.band_low = "2000";
         f.band_high = "high";
       },
       "band_high", "not a number"},
      // What only the values together show: no one field to name.
      {[](ChartForm& f) { f.axle = "-3.73"; }, "", "axle ratio must be a positive"},
      {[](ChartForm& f) {
         f.shift = "7000";
         f.redline = "6000";
       },
       "", "above the redline"},
  };
  for (const Case& c : cases) {
    ChartForm f = form();
    c.change(f);
    const ChartFormReading r = read_chart_form(f);
    EXPECT_FALSE(r.setup) << c.says;
    EXPECT_EQ(r.field, c.field) << c.says;
    EXPECT_NE(r.problem.find(c.says), std::string::npos) << '"' << r.problem << "\" for " << c.says;
  }
}

TEST(CalculatorValues, EachAsEnteredOrAsLastSolved) {
  CalcState state;
  EXPECT_EQ(calculator_values(state).axle, 0) << "nothing entered or solved";
  EXPECT_EQ(calculator_values(state).overdrive, 1) << "the overdrive starts at 1";
  state.axle_ratio = 3.73;
  state.tire_diameter = 0;  // the unknown, solved as 28.5
  state.result(Quantity::TIRE) = 28.5;
  state.result(Quantity::AXLE) = 4.1;  // solved before, since entered again
  state.overdrive_ratio = 0.79;
  const CalculatorValues v = calculator_values(state);
  EXPECT_EQ(v.axle, 3.73);
  EXPECT_EQ(v.tire, 28.5);
  EXPECT_EQ(v.overdrive, 0.79);
}

}  // namespace
}  // namespace vx::web
