// Runs the command line in-process on string streams, for the tests.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace vx::test {

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

inline CliRun run_cli(const std::vector<std::string>& args,
                      StreamNewlines newlines = StreamNewlines::AS_WRITTEN,
                      StandardOutput standard_output = {}) {
  std::vector<const char*> argv{"veltranox"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  CliRun r;
  r.status = run_command_line(static_cast<int>(argv.size()), argv.data(), out, err, newlines,
                              standard_output);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// The words of a command line written with single blanks between them.
inline std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> w;
  std::istringstream in(line);
  for (std::string word; in >> word;) w.push_back(word);
  return w;
}

inline CliRun run_cli(const std::string& line,
                      StreamNewlines newlines = StreamNewlines::AS_WRITTEN) {
  return run_cli(words(line), newlines);
}

}  // namespace vx::test
