// The trap state machine and the due order of latched events.
#include "console/traps.h"

namespace vx {

// Callers run this after changing a trap's state, latch or target, so that due_seq is nonzero
// exactly while the trap is on, latched and bound.
void TrapTable::refresh(Trap& t) {
  bool due = t.state == TrapState::ON && t.latched && t.target.has_value();
  if (!due) {
    t.due_seq = 0;
  } else if (t.due_seq == 0) {
    // A trap already due keeps its number, so repeated events or a new target don't cost it its
    // place.
    t.due_seq = next_seq_++;
  }
}

void TrapTable::happen(TrapId id) {
  Trap& t = trap(id);
  // Events while off are lost; while held they latch and wait for turn_on.
  if (t.state == TrapState::OFF) return;
  t.latched = true;  // presses before a dispatch count once
  refresh(t);
}

void TrapTable::turn_on(TrapId id) {
  Trap& t = trap(id);
  t.state = TrapState::ON;  // from held, a latch becomes due here
  refresh(t);
}

// Drops a pending event but keeps the target for the next turn_on.
void TrapTable::turn_off(TrapId id) {
  Trap& t = trap(id);
  t.state = TrapState::OFF;
  t.latched = false;
  refresh(t);
}

void TrapTable::bind(TrapId id, PointId target) {
  Trap& t = trap(id);
  t.target = target;
  refresh(t);
}

std::optional<PointId> TrapTable::take_due() {
  Trap* oldest = nullptr;
  for (Trap& t : traps_) {
    if (t.due_seq != 0 && (oldest == nullptr || t.due_seq < oldest->due_seq)) oldest = &t;
  }
  if (oldest == nullptr) return std::nullopt;
  // Holding the trap keeps a new event from falling due until turn_on.
  oldest->latched = false;
  oldest->state = TrapState::HELD;
  oldest->due_seq = 0;
  return oldest->target;
}

bool TrapTable::any_due() const {
  for (const Trap& t : traps_) {
    if (t.due_seq != 0) return true;
  }
  return false;
}

void TrapTable::timer_on(int64_t now_ms) {
  // Tested before turn_on changes the state; a held timer keeps its deadline.
  if (state(TrapId::TIMER) == TrapState::OFF) timer_next_ms_ = now_ms + timer_interval_ms_;
  turn_on(TrapId::TIMER);
}

void TrapTable::timer_off() {
  turn_off(TrapId::TIMER);
}

void TrapTable::set_timer_target(int seconds, PointId target, int64_t now_ms) {
  // Zero or negative seconds become one second, which also keeps the divisor in advance_timer
  // above zero.
  timer_interval_ms_ = seconds > 0 ? int64_t{seconds} * 1000 : 1000;
  timer_next_ms_ = now_ms + timer_interval_ms_;
  bind(TrapId::TIMER, target);
}

void TrapTable::advance_timer(int64_t now_ms) {
  if (state(TrapId::TIMER) == TrapState::OFF || now_ms < timer_next_ms_) return;
  // However many intervals have ended, the latch counts them once.
  int64_t ended = (now_ms - timer_next_ms_) / timer_interval_ms_ + 1;
  // With interval 1000, deadline 5000 and now 7300, ended is 3 and the next deadline 8000, still
  // on the original grid.
  timer_next_ms_ += ended * timer_interval_ms_;
  happen(TrapId::TIMER);
}

int64_t TrapTable::timer_deadline() const {
  return state(TrapId::TIMER) == TrapState::OFF ? -1 : timer_next_ms_;
}

std::optional<TrapId> trap_for_key(KeyPress k) {
  if (!k.is_extended()) return std::nullopt;
  for (uint8_t base : {scan::kF1, scan::kShiftF1, scan::kCtrlF1, scan::kAltF1}) {
    if (k.scan == base) return TrapId::F1;
    if (k.scan == base + 4) return TrapId::F5;
    if (k.scan == base + 9) return TrapId::F10;
  }
  return std::nullopt;
}

}  // namespace vx
