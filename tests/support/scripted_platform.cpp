// The scripted keyboard and virtual clock.
#include "tests/support/scripted_platform.h"

#include <algorithm>

namespace vx {

// Stands in for keyboard and clock: the type functions queue timed keys, and read_keys hands out
// those due, moving virtual time forward on a wait instead of sleeping. It looks only at the front
// of the queue, so a key queued behind a later one is held back until that one is due.
void ScriptedPlatform::type(KeyPress k, int64_t at_ms) {
  last_at_ = at_ms >= 0 ? at_ms : std::max(last_at_, now_) + key_gap_ms;
  script_.push_back({k, last_at_});
}

void ScriptedPlatform::type_now(KeyPress k) {
  auto later = std::find_if(script_.begin(), script_.end(),
                            [this](const Scripted& s) { return s.at_ms > now_; });
  script_.insert(later, {k, now_});
}

void ScriptedPlatform::type_text(std::string_view text, int64_t at_ms) {
  for (char c : text) {
    type(KeyPress::character(static_cast<uint8_t>(c)), at_ms);
    // Only the first character takes the given time; the rest follow it at key_gap_ms.
    at_ms = -1;
  }
}

void ScriptedPlatform::read_keys(std::vector<KeyPress>& out, bool wait, int64_t deadline_ms,
                                 const Screen& screen) {
  if (wait) {
    ++waits_;
    if (on_wait) on_wait(screen);
    if (script_.empty() && deadline_ms < 0 && refill) {
      // A refill that returns false is dropped and not asked again.
      if (!refill(*this)) refill = nullptr;
    }
    if (script_.empty() && deadline_ms < 0) throw ScriptExhausted{};
    // Time passes until the next key or the deadline, whichever comes first.
    int64_t next = script_.empty() ? deadline_ms : script_.front().at_ms;
    // With a key at 500 and a deadline at 200, the clock stops at 200 and no key is handed out.
    if (deadline_ms >= 0) next = std::min(next, deadline_ms);
    now_ = std::max(now_, next);
  } else if (on_look) {
    on_look(*this);
  }
  while (!script_.empty() && script_.front().at_ms <= now_) {
    out.push_back(script_.front().key);
    script_.pop_front();
    ++keys_read_;
  }
}

void ScriptedPlatform::bell(const Screen& screen) {
  ++bells_;
  if (keep_bell_screens) bell_screens_.push_back(screen);
}

void ScriptedPlatform::finish(const Screen&) {
  finished_ = true;
}

}  // namespace vx
