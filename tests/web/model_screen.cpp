// The screen the calculator shows after a run of keys, on the scripted
// keyboard: what the browser tests compare the web page's cells with.
// Usage: model_screen KEY...  where KEY is t:TEXT (each byte a character),
// c:N (the character with code N) or x:N (the extended key with scan code N).
// Prints the screen at the last wait (or at the end) as JSON: 25 rows of
// [code point, foreground, background] cells.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "calc/flow.h"
#include "console/console.h"
#include "console/cp437.h"
#include "tests/support/scripted_platform.h"

namespace {

void print_screen(const vx::Screen& s) {
  std::string out = "[";
  for (int r = 1; r <= vx::kRows; ++r) {
    out += r == 1 ? "[" : ",\n[";
    for (int c = 1; c <= vx::kCols; ++c) {
      const vx::Cell& cell = s.at(r, c);
      if (c > 1) out += ',';
      out += '[' + std::to_string(static_cast<uint32_t>(vx::cp437_unicode(cell.ch))) + ',' +
             std::to_string(cell.fg) + ',' + std::to_string(cell.bg) + ']';
    }
    out += ']';
  }
  out += "]\n";
  std::fputs(out.c_str(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
  vx::ScriptedPlatform keys;
  // Each key well after the one before, as a person types: past the exit
  // screen's one-second pause too.
  keys.key_gap_ms = 2000;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::string_view value = arg.substr(arg.find(':') + 1);
    int n = std::atoi(std::string(value).c_str());
    if (arg.starts_with("t:")) {
      keys.type_text(value);
    } else if (arg.starts_with("c:")) {
      keys.type(vx::KeyPress::character(static_cast<uint8_t>(n)));
    } else if (arg.starts_with("x:")) {
      keys.type(vx::KeyPress::extended(static_cast<uint8_t>(n)));
    } else {
      std::fprintf(stderr, "model_screen: cannot read key '%s'\n", argv[i]);
      return 2;
    }
  }
  vx::Screen last;
  keys.on_wait = [&](const vx::Screen& s) { last = s; };
  vx::Console con(keys);
  try {
    vx::run_calculator(con);
    last = con.screen();
  } catch (const vx::ScriptExhausted&) {
  }
  print_screen(last);
  return 0;
}
