// Key events to keys, with the Escape-digit rule applied to what comes out.
#include "backends/windows/key_reader.h"

namespace vx {

void KeyReader::feed(const KeyEventRecord& e, int64_t now_ms, std::vector<KeyPress>& out) {
  advance(now_ms, out);
  keys_.clear();
  keys_of(e, keys_);
  for (KeyPress k : keys_) take(k, now_ms, out);
}

void KeyReader::advance(int64_t now_ms, std::vector<KeyPress>& out) {
  if (escape_pending_ && now_ms - escape_ms_ >= kEscapeWaitMs) {
    escape_pending_ = false;
    out.push_back(KeyPress::character(kEscape));
  }
}

void KeyReader::take(KeyPress k, int64_t now_ms, std::vector<KeyPress>& out) {
  if (escape_pending_) {
    escape_pending_ = false;
    if (!k.is_extended() && k.ch >= '0' && k.ch <= '9') {
      out.push_back(KeyPress::extended(
          static_cast<uint8_t>(k.ch == '0' ? scan::kF10 : scan::kF1 + (k.ch - '1'))));
      return;
    }
    out.push_back(KeyPress::character(kEscape));
  }
  if (k == KeyPress::character(kEscape)) {
    escape_pending_ = true;
    escape_ms_ = now_ms;
    return;
  }
  out.push_back(k);
}

}  // namespace vx
