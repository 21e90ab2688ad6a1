// The trap table: the F1, F5 and F10 key traps and the timer trap, each off,
// on or held, with a latch and a target, and the order in which latched
// events fall due. Pure state; the console feeds it presses and the clock.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "console/key.h"
#include "console/transfer.h"

namespace vx {

enum class TrapId { F1, F5, F10, TIMER };
inline constexpr int kTrapCount = 4;

enum class TrapState { OFF, ON, HELD };

class TrapTable {
 public:
  // A press of the trap's key, or an expiry of the timer.
  void happen(TrapId id);
  void turn_on(TrapId id);
  void turn_off(TrapId id);
  void bind(TrapId id, PointId target);

  // The oldest due event: its latch is cleared, its trap held, and its target
  // returned. Nothing when no event is due.
  std::optional<PointId> take_due();
  bool any_due() const;

  TrapState state(TrapId id) const { return trap(id).state; }
  bool latched(TrapId id) const { return trap(id).latched; }
  bool due(TrapId id) const { return trap(id).due_seq != 0; }
  // On or held: the trap's key leaves the keyboard stream.
  bool takes_key(TrapId id) const { return trap(id).state != TrapState::OFF; }

  // The timer. It counts whole intervals from timer_on (when it was off) or
  // from set_target, and latches at the end of every interval.
  void timer_on(int64_t now_ms);
  void timer_off();
  void set_timer_target(int seconds, PointId target, int64_t now_ms);
  // Latches the timer for the intervals that have ended by now_ms.
  void advance_timer(int64_t now_ms);
  // When the timer next expires, or -1 while it is off.
  int64_t timer_deadline() const;

 private:
  struct Trap {
    TrapState state = TrapState::OFF;
    bool latched = false;
    std::optional<PointId> target;
    uint64_t due_seq = 0;  // 0: not due; otherwise the order it fell due in
  };
  Trap& trap(TrapId id) { return traps_[static_cast<int>(id)]; }
  const Trap& trap(TrapId id) const { return traps_[static_cast<int>(id)]; }
  void refresh(Trap& t);

  std::array<Trap, kTrapCount> traps_{};
  uint64_t next_seq_ = 1;
  int64_t timer_interval_ms_ = 1000;
  int64_t timer_next_ms_ = 0;
};

// The trap that a key belongs to: F1, F5 or F10 with any Shift, Ctrl or Alt.
std::optional<TrapId> trap_for_key(KeyPress k);

}  // namespace vx
