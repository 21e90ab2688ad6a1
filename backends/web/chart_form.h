// The page's chart view and the program's side of it: the texts of the
// view's fields read into a chart, and the calculator's last values for the
// view to start from. Nothing here needs a browser, so the tests run it
// natively; chart_view.cpp hands it to the page.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calc_state.h"
#include "chart/chart.h"

namespace vx::web {

// The view's fields as typed, with the point for a decimal mark: the page
// turns the marks a device's keyboard types (a comma, U+066B, the locale's)
// into points, as it does for the screen.
struct ChartForm {
  std::string axle, tire, overdrive, tcase, shift, redline, band_low, band_high;
  std::vector<std::string> gears;  // first to top; blank ones are left out
};

// The form as the page sends it: one field a line, in the order of
// ChartForm, the gears last (as many lines as there are gear fields).
ChartForm chart_form_of_lines(std::string_view lines);

// A chart's setup, or which field is wrong (its name as in ChartForm, or
// "gear-N" for the Nth gear field, or empty when it is the values together)
// and why.
struct ChartFormReading {
  std::optional<chart::Setup> setup;
  std::string field;
  std::string problem;
};
ChartFormReading read_chart_form(const ChartForm& form);

// The axle ratio, tyre diameter and overdrive ratio as the calculator last
// had them: each as entered, or as last solved when it is the one entered as
// 0 (the unknown); 0 where there is neither.
struct CalculatorValues {
  double axle = 0;
  double tire = 0;
  double overdrive = 0;
};
CalculatorValues calculator_values(const CalcState& state);

}  // namespace vx::web
