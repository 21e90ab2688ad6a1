// Runs the whole calculator on a scripted keyboard and virtual clock, keeping
// the screen as it stood each time the program waited.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "calc/flow.h"
#include "console/key.h"
#include "tests/console_fixture.h"
#include "tests/support/key_names.h"

namespace vx::test {

inline const KeyPress kF1 = KeyPress::extended(scan::kF1);
inline const KeyPress kF5 = KeyPress::extended(scan::kF5);
inline const KeyPress kF10 = KeyPress::extended(scan::kF10);
inline const KeyPress kEnterKey = KeyPress::character(kEnter);

class CalcTest : public ConsoleTest {
 protected:
  CalcState state;
  std::vector<Screen> waits;  // the screen at every wait, in order
  bool ran_out = false;       // the script ended while the program waited

  void SetUp() override {
    platform.on_wait = [this](const Screen& s) { waits.push_back(s); };
    platform.key_gap_ms = 1;  // each key after the program has waited for it
    platform.refill = [this](ScriptedPlatform&) {
      if (steps_.empty()) return false;
      auto step = std::move(steps_.front());
      steps_.pop_front();
      step(waits.back());
      return true;
    };
  }
  // A check, and perhaps more keys, for the moment the program has read every
  // key scripted so far and waits for the next: the run goes on from there.
  void then(std::function<void(const Screen&)> step) { steps_.push_back(std::move(step)); }
  // Types text, one key per character, "\r" as Enter.
  void keys(std::string_view text) { platform.type_text(text); }
  void key(KeyPress k, int64_t at_ms = -1) { platform.type(k, at_ms); }
  // Presses k at the first event point at which when() holds: the key
  // arrives just before the operation or step that follows that point.
  void press_when(KeyPress k, std::function<bool()> when) {
    press_ = true;
    platform.on_look = [this, k, when = std::move(when)](ScriptedPlatform& p) {
      if (pressed_ || !when()) return;
      pressed_ = true;
      p.type_now(k);
    };
  }
  // Runs the program once, until it ends or waits with nothing left to read
  // and no step left. Steps the program never came to, and a press_when whose
  // moment never came, fail the test: they would check nothing.
  void run() {
    try {
      run_calculator(con, state);
    } catch (const ScriptExhausted&) {
      ran_out = true;
    }
    if (!steps_.empty()) {
      ADD_FAILURE() << steps_.size() << " scripted step(s) never ran: the program "
                    << (con.ended() ? "ended" : "stopped") << " before them";
    }
    if (press_ && !pressed_) ADD_FAILURE() << "the moment for the key never came";
  }
  const Screen& last_wait() const { return waits.back(); }

 private:
  std::deque<std::function<void(const Screen&)>> steps_;
  bool press_ = false;
  bool pressed_ = false;
};

// Compares a screen with its expected glyphs row by row and names the rows
// that differ, both versions side by side.
inline ::testing::AssertionResult screen_is(const Screen& s, const std::string& want) {
  std::string got = s.to_text();
  if (got == want) return ::testing::AssertionSuccess();
  auto split = [](const std::string& t) {
    std::vector<std::string> rows;
    size_t start = 0;
    while (true) {
      size_t nl = t.find('\n', start);
      rows.push_back(t.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
    return rows;
  };
  std::vector<std::string> g = split(got), w = split(want);
  auto out = ::testing::AssertionFailure();
  for (size_t i = 0; i < std::max(g.size(), w.size()); ++i) {
    std::string gi = i < g.size() ? g[i] : "(none)", wi = i < w.size() ? w[i] : "(none)";
    if (gi != wi) out << "\nrow " << i + 1 << "\n  got:  |" << gi << "|\n  want: |" << wi << "|";
  }
  return out;
}

// One character per cell naming its colours, for colour pictures of a screen:
// '.' 11 on 1, 'C' 23 on 12 (the field cursor), 'R' 12 on 1, ' ' 7 on 0,
// '?' anything else.
inline std::string colour_picture(const Screen& s, int first = 1, int last = kRows) {
  std::string out;
  for (int r = first; r <= last; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      const Cell& cell = s.at(r, c);
      char ch = '?';
      if (cell.fg == 11 && cell.bg == 1) ch = '.';
      if (cell.fg == 23 && cell.bg == 12) ch = 'C';
      if (cell.fg == 12 && cell.bg == 1) ch = 'R';
      if (cell.fg == 7 && cell.bg == 0) ch = ' ';
      out += ch;
    }
    if (r != last) out += '\n';
  }
  return out;
}

}  // namespace vx::test
