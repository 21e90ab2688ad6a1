// libvterm behind the Emulator interface.
#include "tests/harness/emulator.h"

#include <vterm.h>

#include <stdexcept>

namespace vx::test {

// Each code point is encoded on its own, its size choosing between one and four bytes: the first
// byte carries the length mark and the top bits, each later one six bits under 0x80. U+2551 takes
// the three-byte branch and gives E2 95 91.
std::string to_utf8(std::u32string_view text) {
  std::string s;
  for (char32_t c : text) {
    if (c < 0x80) {
      s += static_cast<char>(c);
    } else if (c < 0x800) {
      s += static_cast<char>(0xC0 | (c >> 6));
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      s += static_cast<char>(0xE0 | (c >> 12));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (c >> 18));
      s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return s;
}

std::ostream& operator<<(std::ostream& os, const TermColor& c) {
  switch (c.kind) {
    case TermColor::Kind::DEFAULT:
      return os << "default";
    case TermColor::Kind::INDEXED:
      // int{} matters here and below: a stream prints a uint8_t as a character, so index 65 would
      // come out as "A".
      return os << "index " << int{c.index};
    case TermColor::Kind::RGB:
      return os << "rgb(" << int{c.r} << "," << int{c.g} << "," << int{c.b} << ")";
  }
  return os;
}

std::string TermCell::utf8() const {
  return to_utf8(chars);
}

struct Emulator::Impl {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  bool alt_screen = false;
  bool cursor_visible = true;
  bool mouse = false;
  std::string title;
  int bells = 0;
  std::function<void(std::string_view)> reply;
  // The start of a character whose last bytes are still to come.
  std::string unfinished;
  VTermScreenCallbacks callbacks{};  // libvterm keeps a pointer to it

  static int settermprop(VTermProp prop, VTermValue* val, void* user) {
    auto* self = static_cast<Impl*>(user);
    switch (prop) {
      case VTERM_PROP_ALTSCREEN:
        self->alt_screen = val->boolean != 0;
        break;
      case VTERM_PROP_CURSORVISIBLE:
        self->cursor_visible = val->boolean != 0;
        break;
      case VTERM_PROP_MOUSE:
        // The separate tracking modes (click, drag, move) fold into one flag.
        self->mouse = val->number != VTERM_PROP_MOUSE_NONE;
        break;
      case VTERM_PROP_TITLE:
        // Assigning a null pointer to a std::string is undefined, so null becomes the empty title.
        self->title = val->string ? val->string : "";
        break;
      default:
        break;
    }
    // Nonzero accepts the change; on 0 libvterm would refuse it, and a switch to the alternate
    // screen would not happen.
    return 1;
  }
  static int bell(void* user) {
    ++static_cast<Impl*>(user)->bells;
    return 1;
  }
  static void output(const char* s, size_t len, void* user) {
    auto* self = static_cast<Impl*>(user);
    // Calling an empty std::function throws, hence the test before a reply is passed on.
    if (self->reply) self->reply(std::string_view(s, len));
  }
};

namespace {

// How many bytes at the end of bytes begin a UTF-8 character that they do
// not finish: a lead byte followed by fewer continuation bytes than it asks
// for.
size_t unfinished_utf8(std::string_view bytes) {
  for (size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    const auto b = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return back < length ? back : 0;
  }
  return 0;
}

TermColor color_of(const VTermColor& c, bool foreground) {
  // libvterm marks a default colour by a flag on top of an ordinary colour value, so this test has
  // to come first; otherwise a default would come back as that plain colour. Foreground and
  // background have separate flags, which is why the caller says which one it holds.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) {
    return TermColor::default_color();
  }
  if (VTERM_COLOR_IS_INDEXED(&c)) return TermColor::indexed(c.indexed.idx);
  return TermColor::rgb(c.rgb.red, c.rgb.green, c.rgb.blue);
}

}  // namespace

// The order counts: Impl exists before its address is handed out, the callback table is filled
// before it is registered, and the reset comes last so that the starting property values already
// pass through settermprop.
Emulator::Emulator(int rows, int cols, bool alt_screen) : impl_(std::make_unique<Impl>()) {
  impl_->vt = vterm_new(rows, cols);
  vterm_set_utf8(impl_->vt, 1);
  vterm_output_set_callback(impl_->vt, &Impl::output, impl_.get());
  impl_->screen = vterm_obtain_screen(impl_->vt);
  vterm_screen_enable_altscreen(impl_->screen, alt_screen ? 1 : 0);
  impl_->callbacks.settermprop = &Impl::settermprop;
  impl_->callbacks.bell = &Impl::bell;
  vterm_screen_set_callbacks(impl_->screen, &impl_->callbacks, impl_.get());
  vterm_screen_reset(impl_->screen, 1);
}

Emulator::~Emulator() {
  // This frees the screen and state along with the VTerm. It runs before impl_ is destroyed, so
  // the callback table outlives the libvterm objects that point to it.
  vterm_free(impl_->vt);
}

void Emulator::feed(std::string_view bytes) {
  // libvterm shows a character whose bytes come in two writes, after other
  // text in the first, as one or two replacement glyphs (moving the rest of
  // the row), as if it were invalid. A terminal reads its input in whatever
  // pieces the pty hands over, which under load end inside a character now
  // and then: the start of such a character waits here for the rest.
  std::string joined;
  if (!impl_->unfinished.empty()) {
    joined = std::move(impl_->unfinished) + std::string(bytes);
    bytes = joined;
  }
  const size_t keep = unfinished_utf8(bytes);
  impl_->unfinished = std::string(bytes.substr(bytes.size() - keep));
  bytes.remove_suffix(keep);
  if (!bytes.empty()) vterm_input_write(impl_->vt, bytes.data(), bytes.size());
}

void Emulator::resize(int rows, int cols) {
  vterm_set_size(impl_->vt, rows, cols);
}

int Emulator::rows() const {
  int rows = 0, cols = 0;
  // Asked anew each time, so the bounds that cell() checks follow a resize.
  vterm_get_size(impl_->vt, &rows, &cols);
  return rows;
}

int Emulator::cols() const {
  int rows = 0, cols = 0;
  vterm_get_size(impl_->vt, &rows, &cols);
  return cols;
}

TermCell Emulator::cell(int row, int col) const {
  if (row < 1 || row > rows() || col < 1 || col > cols()) {
    throw std::out_of_range("cell " + std::to_string(row) + "," + std::to_string(col) +
                            " is off the emulated screen");
  }
  VTermScreenCell vc{};
  // libvterm counts from 0: cell(1, 1) reads position {0, 0}.
  vterm_screen_get_cell(impl_->screen, VTermPos{row - 1, col - 1}, &vc);
  TermCell c;
  // libvterm marks the right half of a wide character with (uint32_t)-1.
  if (vc.chars[0] == static_cast<uint32_t>(-1)) {
    // Replaces TermCell's default blank, so that row_text adds nothing for this half and a wide
    // character appears once in the text.
    c.chars.clear();
    c.width = 0;
  } else if (vc.chars[0] != 0) {
    std::u32string chars;
    // A cell holds a base character and its combining marks, ended by 0 unless the array is full,
    // so both limits are needed. A cell whose first entry is 0 skips this branch and keeps the
    // default blank of width 1.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && vc.chars[i] != 0; ++i) {
      chars.push_back(static_cast<char32_t>(vc.chars[i]));
    }
    c.chars = std::move(chars);
    c.width = vc.width;
  }
  c.fg = color_of(vc.fg, true);
  c.bg = color_of(vc.bg, false);
  c.bold = vc.attrs.bold;
  c.underline = vc.attrs.underline != 0;
  c.blink = vc.attrs.blink;
  c.reverse = vc.attrs.reverse;
  return c;
}

// The length is in bytes, not columns: 80 cells of U+2551 give 240 bytes, so a column is no index
// into this string.
std::string Emulator::row_text(int row) const {
  std::string s;
  for (int col = 1; col <= cols(); ++col) s += cell(row, col).utf8();
  return s;
}

std::string Emulator::screen_text() const {
  std::string s;
  for (int row = 1; row <= rows(); ++row) {
    if (row > 1) s += '\n';
    s += row_text(row);
  }
  return s;
}

bool Emulator::contains(std::string_view text) const {
  // The search runs over the joined rows, so text that wrapped at the right edge is found only if
  // the caller puts the '\n' where the row ends.
  return screen_text().find(text) != std::string::npos;
}

std::pair<int, int> Emulator::cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &pos);
  return {pos.row + 1, pos.col + 1};
}

TermCell Emulator::pen() const {
  const VTermState* state = vterm_obtain_state(impl_->vt);
  // VTermValue is a union: each use below has to read the member that fits its attribute.
  // Underline is a number because it has several styles, and any of them counts as underlined.
  auto get = [state](VTermAttr attr) {
    VTermValue v{};
    vterm_state_get_penattr(state, attr, &v);
    return v;
  };
  TermCell c;
  c.chars.clear();
  c.fg = color_of(get(VTERM_ATTR_FOREGROUND).color, true);
  c.bg = color_of(get(VTERM_ATTR_BACKGROUND).color, false);
  c.bold = get(VTERM_ATTR_BOLD).boolean != 0;
  c.underline = get(VTERM_ATTR_UNDERLINE).number != 0;
  c.blink = get(VTERM_ATTR_BLINK).boolean != 0;
  c.reverse = get(VTERM_ATTR_REVERSE).boolean != 0;
  return c;
}

bool Emulator::alt_screen() const {
  return impl_->alt_screen;
}
bool Emulator::cursor_visible() const {
  return impl_->cursor_visible;
}
bool Emulator::mouse_reporting() const {
  return impl_->mouse;
}
// The reference stays bound to the stored title, so a later feed can change what it shows; copy it
// to compare before and after.
const std::string& Emulator::title() const {
  return impl_->title;
}
int Emulator::bells() const {
  return impl_->bells;
}

TermColor Emulator::rgb_of(const TermColor& c, bool foreground) const {
  VTermState* state = vterm_obtain_state(impl_->vt);
  VTermColor vc;
  switch (c.kind) {
    case TermColor::Kind::DEFAULT: {
      VTermColor fg, bg;
      vterm_state_get_default_colors(state, &fg, &bg);
      vc = foreground ? fg : bg;
      break;
    }
    case TermColor::Kind::INDEXED:
      vterm_color_indexed(&vc, c.index);
      break;
    case TermColor::Kind::RGB:
      vterm_color_rgb(&vc, c.r, c.g, c.b);
      break;
  }
  // Looks an index up in the current palette and leaves RGB values as they are, so the rgb members
  // can be read whichever case was taken.
  vterm_state_convert_color_to_rgb(state, &vc);
  return TermColor::rgb(vc.rgb.red, vc.rgb.green, vc.rgb.blue);
}

// Cells hold the index, not the paint: cell() answers as before for an indexed colour, while
// rgb_of gives the new value.
void Emulator::set_palette(int index, uint8_t r, uint8_t g, uint8_t b) {
  VTermColor vc;
  vterm_color_rgb(&vc, r, g, b);
  vterm_state_set_palette_color(vterm_obtain_state(impl_->vt), index, &vc);
}

void Emulator::on_reply(std::function<void(std::string_view)> reply) {
  impl_->reply = std::move(reply);
}

}  // namespace vx::test
