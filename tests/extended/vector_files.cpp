// Writing and reading the vector files' lines.
#include "tests/extended/vector_files.h"

#include <bit>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace vx::test {
namespace {

// Turns test vectors into lines of space-separated fields and back, writing each number as the hex
// of its bits so that a round trip loses nothing to decimal rounding. The formatters and parsers
// must agree on field order and width, since the hex readers refuse a word of any other length. A
// parser gives nullopt at the first field it can't read, and data_lines picks out the lines worth
// parsing.
constexpr const char* kNames[] = {"AXLE", "RPM", "MPH", "TIRE", "OVERDRIVE"};

// A word of exactly `digits` upper-case hex digits.
bool read_hex(std::istream& in, std::size_t digits, std::uint64_t& out) {
  std::string word;
  if (!(in >> word) || word.size() != digits) return false;
  out = 0;
  for (char c : word) {
    // Lower-case letters get -1 too, so they are refused like any other stray character.
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) return false;
    // Each digit shifts the earlier ones up four bits: "1F" gives 1, then 1 << 4 | 15 = 31.
    out = out << 4 | static_cast<std::uint64_t>(d);
  }
  return true;
}

// 20 hex digits: too many for one 64-bit word, so read as two.
bool read_extended(std::istream& in, Extended& x) {
  std::string word;
  if (!(in >> word) || word.size() != 20) return false;
  // The first 4 digits are sign and exponent, the other 16 the significand: 3FFF8000000000000000
  // splits into 3FFF and 8000000000000000, which is 1.0.
  std::istringstream parts(word.substr(0, 4) + " " + word.substr(4));
  std::uint64_t se = 0, sig = 0;
  if (!read_hex(parts, 4, se) || !read_hex(parts, 16, sig)) return false;
  x = Extended::from_bits(static_cast<std::uint16_t>(se), sig);
  return true;
}

bool read_double(std::istream& in, double& v) {
  std::uint64_t bits = 0;
  if (!read_hex(in, 16, bits)) return false;
  v = std::bit_cast<double>(bits);
  return true;
}

}  // namespace

std::string extended_hex(Extended x) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%04X%016" PRIX64, static_cast<unsigned>(x.sign_exponent()),
                x.significand());
  return buf;
}

std::string double_hex(double v) {
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016" PRIX64, std::bit_cast<std::uint64_t>(v));
  return buf;
}

const char* quantity_name(Quantity q) {
  // The enumerator's value is the index, so kNames must keep the order of Quantity.
  return kNames[static_cast<int>(q)];
}

std::string format_line(const OperationVector& v) {
  // The operator has to become a string first, because adding a char to a literal would move the
  // pointer instead of joining text.
  return std::string(1, v.op) + " " + extended_hex(v.x) + " " + extended_hex(v.y) + " " +
         extended_hex(v.result) + " " + double_hex(v.result_as_double);
}

std::string format_line(const SolveVector& v) {
  std::string out = quantity_name(v.q);
  for (Quantity q : kQuantities) out += " " + double_hex(v.entries.entered(q));
  for (Extended s : v.steps) out += " " + extended_hex(s);
  return out + " " + double_hex(v.result);
}

std::optional<OperationVector> parse_operation(const std::string& line) {
  std::istringstream in(line);
  OperationVector v;
  std::string op;
  if (!(in >> op) || (op != "*" && op != "/")) return std::nullopt;
  v.op = op[0];
  if (!read_extended(in, v.x) || !read_extended(in, v.y) || !read_extended(in, v.result) ||
      !read_double(in, v.result_as_double)) {
    return std::nullopt;
  }
  return v;
}

std::optional<SolveVector> parse_solve(const std::string& line) {
  std::istringstream in(line);
  SolveVector v;
  std::string name;
  if (!(in >> name)) return std::nullopt;
  bool known = false;
  for (Quantity q : kQuantities) {
    if (name == quantity_name(q)) {
      v.q = q;
      known = true;
    }
  }
  if (!known) return std::nullopt;
  // The entries carry no labels, so their place in kQuantities alone tells which is which, as in
  // format_line.
  for (Quantity q : kQuantities) {
    if (!read_double(in, v.entries.entered(q))) return std::nullopt;
  }
  for (Extended& s : v.steps) {
    if (!read_extended(in, s)) return std::nullopt;
  }
  if (!read_double(in, v.result)) return std::nullopt;
  return v;
}

std::vector<std::string> data_lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  // A file that can't be opened ends the loop at once and gives an empty list.
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') out.push_back(line);
  }
  return out;
}

}  // namespace vx::test
