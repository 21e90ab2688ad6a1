// Runs the whole calculator on a scripted keyboard and virtual clock, keeping
// the screen as it stood each time the program waited.
#pragma once

#include <gtest/gtest.h>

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

}  // namespace vx::test
