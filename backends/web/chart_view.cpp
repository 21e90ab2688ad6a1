// The exports the page's chart view calls (page/chart.js): the form comes
// in as text through a buffer the page writes, the SVG or the problem goes
// back as text the page reads up to its terminating zero.
#include "backends/web/chart_view.h"

#include <emscripten.h>

#include <array>
#include <string>

#include "backends/web/chart_form.h"
#include "chart/svg_chart.h"

namespace {

const vx::CalcState* shown = nullptr;
std::string form_text;
std::string answer;
std::array<double, 3> start{};

}  // namespace

namespace vx::web {

void show_charts_of(const CalcState& state) {
  shown = &state;
}

}  // namespace vx::web

// Room for `bytes` bytes of the form (UTF-8, one field a line), which the
// page writes there before it calls vx_chart_draw.
extern "C" EMSCRIPTEN_KEEPALIVE char* vx_chart_form(int bytes) {
  form_text.assign(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
  return form_text.data();
}

// The SVG of the form's chart, or "!" then the field that is wrong, a tab
// and why.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vx_chart_draw() {
  const vx::web::ChartFormReading r =
      vx::web::read_chart_form(vx::web::chart_form_of_lines(form_text));
  if (r.setup) {
    answer = vx::chart::svg_chart(vx::chart::make_chart(*r.setup));
  } else {
    answer = "!" + r.field + "\t" + r.problem;
  }
  return answer.c_str();
}

// The axle ratio, tyre diameter and overdrive ratio to start from (0 for
// none).
extern "C" EMSCRIPTEN_KEEPALIVE const double* vx_chart_start() {
  vx::web::CalculatorValues v;
  if (shown) v = vx::web::calculator_values(*shown);
  start = {v.axle, v.tire, v.overdrive};
  return start.data();
}
