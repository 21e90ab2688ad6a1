// A platform with a scripted keyboard and a virtual clock, for driving the
// program without a terminal: tests, fuzz targets and benchmarks use it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform.h"

namespace vx {

// Thrown when the program waits but the script has nothing more to give and
// no deadline is pending: the run is over as far as the test is concerned.
struct ScriptExhausted {};

// Thrown when the program goes on waiting without a key (the clock at a
// deadline that brings nothing, say) or on looking without ever waiting, far
// longer than any run needs: a loop that a fault has made endless, which
// would otherwise hang the test. It says what the program asked for and the
// screen it showed.
struct ScriptStuck : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ScriptedPlatform : public Platform {
 public:
  // Queues a key that arrives at the virtual time at_ms, or, by default,
  // key_gap_ms after the key before it.
  void type(KeyPress k, int64_t at_ms = -1);
  // The default time between scripted keys. 0: all at once, there before
  // the program's next event point (before it starts: typed ahead, so they
  // meet the traps as they stand then, off at the start); 1: one at a
  // time, each after the program has waited for it.
  int64_t key_gap_ms = 0;
  // Queues each byte of text as one ordinary character.
  void type_text(std::string_view text, int64_t at_ms = -1);
  // Called when the program waits with no scripted key left and no deadline
  // (nothing else will happen until a key comes); it may queue more keys (a
  // generator for long runs, or a test's next step). Return false when it
  // has none.
  std::function<bool(ScriptedPlatform&)> refill;
  // Called whenever the program is about to wait, with the screen it shows.
  std::function<void(const Screen&)> on_wait;
  // Called at every look that does not wait (the console looks at each of its
  // event points) before the keys due are handed out: a test may press a key
  // here with type_now, or move the clock, as if it happened just then.
  std::function<void(ScriptedPlatform&)> on_look;
  // Queues a key that arrives at this moment, ahead of scripted keys to come.
  void type_now(KeyPress k);

  void set_now(int64_t ms) { now_ = ms; }
  int bells() const { return bells_; }
  // The screen as it stood at each bell.
  const std::vector<Screen>& bell_screens() const { return bell_screens_; }
  bool finished() const { return finished_; }
  int waits() const { return waits_; }
  bool keys_left() const { return !script_.empty(); }
  // How many keys the program has been handed so far.
  int keys_read() const { return keys_read_; }
  // Keep the screens at bells (off for long runs).
  bool keep_bell_screens = true;
  // The most waits in a row that hand out no key, and looks in a row without
  // a wait, before the run counts as stuck.
  static constexpr int kKeylessWaitLimit = 1000;
  static constexpr int kLookLimit = 10'000'000;

  int64_t now_ms() override { return now_; }
  void read_keys(std::vector<KeyPress>& out, bool wait, int64_t deadline_ms,
                 const Screen& screen) override;
  void bell(const Screen& screen) override;
  void finish(const Screen& screen) override;

 private:
  struct Scripted {
    KeyPress key;
    int64_t at_ms;
  };
  std::deque<Scripted> script_;
  int64_t last_at_ = 0;
  int64_t now_ = 0;
  int bells_ = 0;
  int waits_ = 0;
  int keys_read_ = 0;
  int keyless_waits_ = 0;
  int looks_ = 0;  // since the last wait
  std::vector<Screen> bell_screens_;
  bool finished_ = false;
};

}  // namespace vx
