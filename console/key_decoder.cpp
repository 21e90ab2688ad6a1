// Placeholder until the key decoder lands: bytes as ordinary characters.
#include "console/key_decoder.h"

namespace vx {

void KeyDecoder::feed(std::string_view bytes, int64_t, std::vector<KeyPress>& out) {
  for (char c : bytes) out.push_back(KeyPress::character(static_cast<uint8_t>(c)));
}
void KeyDecoder::advance(int64_t, std::vector<KeyPress>&) {}
int64_t KeyDecoder::deadline() const { return -1; }
void KeyDecoder::reset() { pending_.clear(); }

}  // namespace vx
