// Key events to keys, with the Escape rule applied to what comes out.
#include "backends/windows/key_reader.h"

namespace vx {

void KeyReader::feed(const KeyEventRecord& e, int64_t now_ms, std::vector<KeyPress>& out) {
  escape_.advance(now_ms, out);
  keys_.clear();
  keys_of(e, keys_);
  for (KeyPress k : keys_) escape_.take(k, now_ms, out);
}

}  // namespace vx
