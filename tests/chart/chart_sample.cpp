// Writes a sample drivetrain's chart (tests/chart/samples.h) in one form, for
// the tests that look at it with other tools (xmllint, a browser), the
// committed example and the benchmark.
// Usage: chart_sample SAMPLE text|ascii|colour|svg [FILE]
#include <cstdio>
#include <cstring>
#include <string>

#include "chart/svg_chart.h"
#include "chart/text_chart.h"
#include "tests/chart/samples.h"

int main(int argc, char** argv) {
  using namespace vx::chart;
  const auto& all = samples::by_name();
  if (argc < 3 || argc > 4 || all.find(argv[1]) == all.end()) {
    std::fprintf(stderr,
                 "usage: chart_sample five-speed|crawler|ten-speed text|ascii|colour|svg [FILE]\n");
    return 2;
  }
  const Setup setup = all.at(argv[1])();
  const std::string problem = setup_problem(setup);
  if (!problem.empty()) {
    std::fprintf(stderr, "chart_sample: %s\n", problem.c_str());
    return 1;
  }
  const Chart chart = make_chart(setup);
  const std::string form = argv[2];
  std::string out;
  if (form == "svg") {
    out = svg_chart(chart);
  } else if (form == "text" || form == "ascii" || form == "colour") {
    out = text_chart(chart, {form == "ascii", form == "colour"});
  } else {
    std::fprintf(stderr, "chart_sample: no form '%s'\n", argv[2]);
    return 2;
  }
  std::FILE* f = argc == 4 ? std::fopen(argv[3], "wb") : stdout;
  if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fflush(f) != 0) {
    std::perror("chart_sample");
    return 1;
  }
  return 0;
}
