// The vectors x86-64's hardware wrote, committed under tests/data so that
// every other CPU checks against them. Text, one case a line, numbers as hex
// bit patterns (an extended value as its 20 hex digits: 4 of sign and
// exponent, 16 of significand); lines starting with "#" are comments.
//   operations.txt:  OP X Y RESULT RESULT_AS_DOUBLE         OP is * or /
//   solves.txt:      QUANTITY A R M T O STEP1 .. STEP5 RESULT
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "calc/calc_state.h"
#include "console/numbers/extended.h"

namespace vx::test {

struct OperationVector {
  char op = '*';
  Extended x, y, result;
  double result_as_double = 0;
};

struct SolveVector {
  Quantity q = Quantity::AXLE;
  CalcState entries;
  std::array<Extended, 5> steps;
  double result = 0;
};

std::string extended_hex(Extended x);
std::string double_hex(double v);
const char* quantity_name(Quantity q);

std::string format_line(const OperationVector& v);
std::string format_line(const SolveVector& v);

// Nothing for a comment or a line that does not parse.
std::optional<OperationVector> parse_operation(const std::string& line);
std::optional<SolveVector> parse_solve(const std::string& line);

// The file's lines that are not comments; empty when it cannot be read.
std::vector<std::string> data_lines(const std::string& path);

}  // namespace vx::test
