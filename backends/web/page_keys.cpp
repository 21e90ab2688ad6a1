// Page key codes to PC keys, and the Escape-digit rule on top of them.
#include "backends/web/page_keys.h"

#include "console/cp437.h"

namespace vx {

std::optional<KeyPress> key_from_page_code(int32_t code) {
  if (code < 0) {
    if (code < -255) return std::nullopt;
    return KeyPress::extended(static_cast<uint8_t>(-code));
  }
  if (code == 0) return KeyPress::extended(scan::kNul);  // Ctrl+Space, as on a PC
  // Control codes are keys, not the symbols code page 437 draws for them.
  if (code < 32 || code == 127) return KeyPress::character(static_cast<uint8_t>(code));
  if (auto b = cp437_from_unicode(static_cast<char32_t>(code))) return KeyPress::character(*b);
  return std::nullopt;
}

void PageKeys::take(int32_t code, int64_t at_ms, std::vector<KeyPress>& out) {
  escape_.advance(at_ms, out);
  if (std::optional<KeyPress> k = key_from_page_code(code)) escape_.take(*k, at_ms, out);
}

}  // namespace vx
