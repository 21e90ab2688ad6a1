// The gear chart's cost for the benchmark (bench/chart_bench.sh): the
// ten-speed sample (tests/chart/samples.h) timed in this process over many
// runs, the model alone, with its SVG and with its text chart.
// Usage: vx_chart_bench time RUNS
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "chart/svg_chart.h"
#include "chart/text_chart.h"
#include "tests/chart/samples.h"

int main(int argc, char** argv) {
  using namespace vx::chart;
  const std::string mode = argc > 1 ? argv[1] : "";
  const Setup setup = samples::ten_speed();
  if (mode != "time" || argc != 3) {
    std::fprintf(stderr, "usage: vx_chart_bench time RUNS\n");
    return 2;
  }
  const long runs = std::atol(argv[2]);
  using Clock = std::chrono::steady_clock;
  const auto per_run_us = [runs](auto&& work) {
    std::size_t bytes = 0;
    const Clock::time_point start = Clock::now();
    for (long i = 0; i < runs; ++i) bytes += work();
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    return std::make_pair(us / static_cast<double>(runs), bytes / static_cast<std::size_t>(runs));
  };
  const auto model = per_run_us([&] { return make_chart(setup).gears.size(); });
  const auto svg = per_run_us([&] { return svg_chart(make_chart(setup)).size(); });
  const auto text = per_run_us([&] { return text_chart(make_chart(setup), {}).size(); });
  std::printf("model %.1f\nsvg %.1f %zu\ntext %.1f %zu\n", model.first, svg.first, svg.second,
              text.first, text.second);
  return 0;
}
