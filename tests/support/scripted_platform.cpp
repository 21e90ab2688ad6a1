// The scripted keyboard and virtual clock.
#include "tests/support/scripted_platform.h"

#include <algorithm>

namespace vx {
namespace {

[[noreturn]] void stuck(const std::string& what, int64_t now, int64_t deadline,
                        const Screen& screen) {
  std::string s = "the program " + what + "; clock at " + std::to_string(now) + " ms, deadline " +
                  std::to_string(deadline) + " ms; the screen:";
  for (int r = 1; r <= kRows; ++r) {
    std::string row = screen.row_bytes(r);
    row.erase(row.find_last_not_of(' ') + 1);
    s += "\n" + row;
  }
  throw ScriptStuck(s);
}

}  // namespace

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
  const size_t had = out.size();
  if (wait) {
    ++waits_;
    looks_ = 0;
    if (keyless_waits_ >= kKeylessWaitLimit) {
      stuck("waited " + std::to_string(keyless_waits_) + " times in a row without a key", now_,
            deadline_ms, screen);
    }
    if (on_wait) on_wait(screen);
    if (script_.empty() && deadline_ms < 0 && refill) {
      if (!refill(*this)) refill = nullptr;
    }
    if (script_.empty() && deadline_ms < 0) throw ScriptExhausted{};
    // Time passes until the next key or the deadline, whichever comes first.
    int64_t next = script_.empty() ? deadline_ms : script_.front().at_ms;
    if (deadline_ms >= 0) next = std::min(next, deadline_ms);
    now_ = std::max(now_, next);
  } else {
    if (++looks_ > kLookLimit) {
      stuck("looked " + std::to_string(kLookLimit) + " times without waiting", now_, deadline_ms,
            screen);
    }
    if (on_look) on_look(*this);
  }
  while (!script_.empty() && script_.front().at_ms <= now_) {
    out.push_back(script_.front().key);
    script_.pop_front();
    ++keys_read_;
  }
  if (wait) keyless_waits_ = out.size() > had ? 0 : keyless_waits_ + 1;
}

void ScriptedPlatform::bell(const Screen& screen) {
  ++bells_;
  if (keep_bell_screens) bell_screens_.push_back(screen);
}

void ScriptedPlatform::finish(const Screen&) {
  finished_ = true;
}

}  // namespace vx
