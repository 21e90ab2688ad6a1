// The key decoder: terminal input bytes in, keys out. A push parser that never
// reads anything itself; the caller passes the time, so tests and fuzzers run
// it without a terminal and without sleeping.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/key.h"

namespace vx {

class KeyDecoder {
 public:
  // How long Escape waits for a digit (Escape-digit counts as F1-F10) or for
  // the rest of a sequence before it is settled.
  static constexpr int64_t kEscapeWaitMs = 1000;

  // Bytes that arrived at now_ms; appends the keys they complete to out.
  void feed(std::string_view bytes, int64_t now_ms, std::vector<KeyPress>& out);
  // The clock has reached now_ms: settles whatever waited for a timeout (a
  // lone Escape becomes code 27; an incomplete sequence is dropped whole).
  void advance(int64_t now_ms, std::vector<KeyPress>& out);
  // When advance next has something to settle, or -1 if nothing waits.
  int64_t deadline() const;
  // Forgets anything half received.
  void reset();

 private:
  std::string pending_;
  int64_t pending_since_ms_ = -1;
};

}  // namespace vx
