// A real terminal emulator (libvterm) for tests: bytes in, cells, text and
// terminal properties out. Used alone for renderer tests and behind a pty by
// PtySession.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace vx::test {

// A colour as the emulator holds it: the terminal's default, a palette index
// (0-7 from SGR 30-37/40-47, 8-15 from SGR 90-97/100-107, up to 255 from
// 38;5), or direct RGB.
struct TermColor {
  enum class Kind : uint8_t { DEFAULT, INDEXED, RGB };
  Kind kind = Kind::DEFAULT;
  uint8_t index = 0;
  uint8_t r = 0, g = 0, b = 0;

  static constexpr TermColor default_color() { return {}; }
  static constexpr TermColor indexed(int i) {
    TermColor c;
    c.kind = Kind::INDEXED;
    c.index = static_cast<uint8_t>(i);
    return c;
  }
  static constexpr TermColor rgb(uint8_t r, uint8_t g, uint8_t b) {
    TermColor c;
    c.kind = Kind::RGB;
    c.r = r;
    c.g = g;
    c.b = b;
    return c;
  }
  friend bool operator==(const TermColor&, const TermColor&) = default;
};
std::ostream& operator<<(std::ostream& os, const TermColor& c);

struct TermCell {
  // The code points in the cell: one blank for a cell never written or
  // erased, empty for the right half of a double-width character.
  std::u32string chars = U" ";
  int width = 1;
  TermColor fg, bg;
  bool bold = false;
  bool underline = false;
  bool blink = false;
  bool reverse = false;

  std::string utf8() const;
};

class Emulator {
 public:
  // UTF-8 on, autowrap on (as xterm starts), the alternate screen available
  // unless alt_screen is false (then DEC mode 1049 switches nothing).
  Emulator(int rows, int cols, bool alt_screen = true);
  ~Emulator();
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  // The terminal's input in any pieces: a character split between two
  // feeds shows once its last byte has come.
  void feed(std::string_view bytes);
  void resize(int rows, int cols);
  int rows() const;
  int cols() const;

  // Rows and columns from 1; out of range throws std::out_of_range.
  TermCell cell(int row, int col) const;
  // The glyphs of a row as UTF-8, every column (blanks included).
  std::string row_text(int row) const;
  // All rows as row_text, joined by '\n'.
  std::string screen_text() const;
  bool contains(std::string_view text) const;
  // The cursor's row and column, from 1.
  std::pair<int, int> cursor() const;
  // The attributes the next character written would get (chars empty).
  TermCell pen() const;

  // Terminal properties set by the bytes fed so far.
  bool alt_screen() const;
  bool cursor_visible() const;
  // Some mouse reporting mode (9, 1000, 1002, 1003) is on.
  bool mouse_reporting() const;
  const std::string& title() const;
  int bells() const;  // BEL characters acted on (not those ending an OSC)

  // The colour as the emulator would paint it: an index through its palette
  // (indices 16-255 are xterm's fixed cube and grey ramp), RGB as it is. The
  // defaults give the emulator's default foreground or background.
  TermColor rgb_of(const TermColor& c, bool foreground) const;
  // Sets palette entry 0-15 to (r, g, b), as a terminal's theme does.
  void set_palette(int index, uint8_t r, uint8_t g, uint8_t b);

  // Where the emulator's answers to queries (DSR, DA, ...) go; dropped if
  // unset.
  void on_reply(std::function<void(std::string_view)> reply);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// UTF-8 of a sequence of code points.
std::string to_utf8(std::u32string_view text);

}  // namespace vx::test
