// Fuzz target: the command line on arbitrary arguments, every command's.
//
// The input is the argument list, one argument per NUL-ended piece. Whatever
// it holds, the run ends with status 0, 1 or 2 and keeps to the front end's
// promises: an error is one line on the error stream and nothing on the
// output; a success writes its answer and no error; a single answer is the
// shortest text of a finite double. The output goes into a buffer that
// refuses more than 64 KB, so a large table ends early through the
// front end's own path for output that cannot be written.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr size_t kOutputLimit = 64 * 1024;

// A string buffer that takes at most kOutputLimit characters.
class BoundedBuffer : public std::streambuf {
 public:
  std::string text;

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (text.size() >= kOutputLimit) return traits_type::eof();
    text.push_back(traits_type::to_char_type(c));
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::streamsize room = static_cast<std::streamsize>(kOutputLimit - text.size());
    std::streamsize taken = n < room ? n : room;
    text.append(s, static_cast<size_t>(taken));
    return taken;
  }
};

size_t lines_in(const std::string& s) {
  size_t n = 0;
  for (char c : s) n += c == '\n';
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args{"veltranox"};
  std::string piece;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(piece);
      piece.clear();
    } else {
      piece.push_back(static_cast<char>(data[i]));
    }
  }
  if (!piece.empty()) args.push_back(piece);
  if (args.size() < 2) return 0;  // no argument: the full screen, not ours
  // The chart's --output writes a file of whatever name it is given: not in
  // a fuzzer's run (the chart itself is fuzzed on standard output).
  for (const std::string& a : args) {
    if (a.rfind("--output", 0) == 0) return 0;
  }
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());

  BoundedBuffer out_buf;
  std::ostream out(&out_buf);
  std::ostringstream err;
  int status = vx::run_command_line(static_cast<int>(argv.size()), argv.data(), out, err);

  VX_FUZZ_CHECK(status == 0 || status == 1 || status == 2, "status %d", status);
  const std::string& written = out_buf.text;
  const std::string said = err.str();
  if (status == 2) {
    VX_FUZZ_CHECK(written.empty(), "a refused command line wrote output");
  }
  if (status != 0) {
    VX_FUZZ_CHECK(lines_in(said) == 1 && said.back() == '\n', "error text: %s", said.c_str());
    VX_FUZZ_CHECK(said.rfind("veltranox: ", 0) == 0, "error text: %s", said.c_str());
    return 0;
  }
  VX_FUZZ_CHECK(said.empty(), "a success wrote an error: %s", said.c_str());
  VX_FUZZ_CHECK(!written.empty() && written.back() == '\n', "no line written");
  // A single answer: one line, a number that reads back whole and finite.
  if (lines_in(written) == 1 && written.find_first_of(" ,:[{") == std::string::npos &&
      written.rfind("veltranox", 0) != 0) {
    double v = 0;
    const char* end = written.data() + written.size() - 1;
    auto [p, ec] = std::from_chars(written.data(), end, v);
    VX_FUZZ_CHECK(ec == std::errc() && p == end, "not a number: %s", written.c_str());
    VX_FUZZ_CHECK(std::isfinite(v), "not finite: %s", written.c_str());
  }
  return 0;
}
