// Helpers for the end-to-end tests of the calculator.
#include "tests/calc_terminal.h"

#include <pty.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <string>

#include "backends/vt/key_decoder.h"
#include "calc/flow.h"
#include "console/console.h"
#include "console/cp437.h"
#include "tests/shown_colours.h"
#include "tests/support/scripted_platform.h"

namespace vx::test {

struct termios fresh_termios() {
  int master = -1, slave = -1;
  struct termios t {};
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) == 0) {
    tcgetattr(slave, &t);
    close(master);
    close(slave);
  }
  return t;
}

bool in_field(const PtySession& s, int row) {
  for (int col = 55; col <= 63; ++col) {
    TermCell c = s.cell(row, col);
    if (c.blink && c.bg == shown_background(kSessionColours, 4)) return true;
  }
  return false;
}

bool in_first_field(const PtySession& s) {
  return s.row_text(2).find("VELTRANOX") != std::string::npos && in_field(s, 10);
}

pid_t child_of(pid_t parent) {
  std::ifstream f("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) +
                  "/children");
  pid_t pid = 0;
  f >> pid;
  return pid;
}

std::string text_at(const PtySession& s, int r, int c, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s.cell(r, c + i).utf8();
  return out;
}

std::vector<KeyPress> decode(const std::vector<std::string>& chunks) {
  KeyDecoder d;
  std::vector<KeyPress> keys;
  int64_t t = 0;
  for (const std::string& c : chunks) d.feed(c, t += 10, keys);
  d.advance(t + 10 * KeyDecoder::kEscapeWaitMs, keys);
  return keys;
}

Screen model_after(const std::vector<KeyPress>& keys) {
  ScriptedPlatform platform;
  platform.key_gap_ms = 1;
  Console con(platform);
  Screen last;
  platform.on_wait = [&](const Screen& s) { last = s; };
  for (KeyPress k : keys) platform.type(k);
  try {
    run_calculator(con);
  } catch (const ScriptExhausted&) {
  }
  return last;
}

::testing::AssertionResult shows_model(const PtySession& s, const Screen& model, int rows) {
  auto out = ::testing::AssertionFailure();
  int bad = 0;
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      const Cell& want = model.at(r, c);
      TermCell got = s.cell(r, c);
      char32_t glyph = cp437_unicode(want.ch);
      bool fg_ok = glyph == U' ' || (got.fg == shown_colour(kSessionColours, want.fg) &&
                                     got.blink == (want.fg >= 16));
      bool ok = got.chars == std::u32string(1, glyph) && fg_ok &&
                got.bg == shown_background(kSessionColours, want.bg) && !got.bold &&
                !got.underline && !got.reverse;
      if (!ok && ++bad <= 5) {
        out << "\nrow " << r << " col " << c << ": got '" << got.utf8() << "' " << got.fg << "/"
            << got.bg << (got.blink ? " blink" : "") << ", want " << describe(want);
      }
    }
  }
  if (bad == 0) return ::testing::AssertionSuccess();
  return out << "\n(" << bad << " cells differ)\n" << s.screen_text();
}

}  // namespace vx::test
