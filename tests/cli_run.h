// Runs the command line in-process on string streams, for the tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "tests/table_readers.h"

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

// A number as printed, read back.
inline double read_back(const std::string& text) {
  return std::strtod(text.c_str(), nullptr);
}

// The records of the CSV table a command line prints; a run that fails or a
// table that does not read fails the test.
inline std::vector<std::vector<std::string>> csv_of(const std::string& args) {
  const CliRun r = run_cli(args);
  EXPECT_EQ(r.status, 0) << args << ": " << r.err;
  auto csv = read_csv(r.out);
  EXPECT_TRUE(csv) << args << ": " << r.out;
  return csv.value_or(std::vector<std::vector<std::string>>{});
}

}  // namespace vx::test
