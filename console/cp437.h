// Code page 437: the glyph each of the 256 byte values shows, and the way back
// from a typed Unicode character to the byte that shows it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vx {

// The Unicode code point drawn for byte b. Bytes 0 and 255 draw as a blank
// (U+0020); 1-31 and 127 are the classic symbols, never control codes.
char32_t cp437_unicode(uint8_t b);

// The same glyph as UTF-8 (1 to 3 bytes, never a control code).
std::string_view cp437_utf8(uint8_t b);

// The byte whose glyph is c, if any. U+0020 gives 32 and U+00A0 gives 255.
std::optional<uint8_t> cp437_from_unicode(char32_t c);

}  // namespace vx
