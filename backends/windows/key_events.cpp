// Windows console key events to PC keys: function and cursor keys by their
// virtual-key code, everything else by the character the console made of it.
#include "backends/windows/key_events.h"

#include <optional>

#include "console/cp437.h"
#include "console/key_rules.h"

namespace vx {
namespace {

// A repeat count past this is a stuck key or a forged record, not typing.
constexpr int kMaxRepeat = 64;

bool alt_held(uint32_t s) {
  return (s & (keystate::kLeftAlt | keystate::kRightAlt)) != 0;
}
bool ctrl_held(uint32_t s) {
  return (s & (keystate::kLeftCtrl | keystate::kRightCtrl)) != 0;
}
bool shift_held(uint32_t s) {
  return (s & keystate::kShift) != 0;
}

// The modifiers a control-key state holds.
uint8_t mods_of(uint32_t s) {
  return static_cast<uint8_t>((alt_held(s) ? key_mod::kAlt : 0) |
                              (ctrl_held(s) ? key_mod::kCtrl : 0) |
                              (shift_held(s) ? key_mod::kShift : 0));
}

// The extended key a virtual-key code names, if it is one of those.
std::optional<uint8_t> extended_scan(uint16_t code, uint32_t s) {
  if (code >= vk::kF1 && code <= vk::kF12) return function_key(code - vk::kF1 + 1, mods_of(s)).scan;
  switch (code) {
    case vk::kUp:
      return scan::kUp;
    case vk::kDown:
      return scan::kDown;
    case vk::kLeft:
      return scan::kLeft;
    case vk::kRight:
      return scan::kRight;
    case vk::kHome:
      return scan::kHome;
    case vk::kEnd:
      return scan::kEnd;
    case vk::kPrior:
      return scan::kPgUp;
    case vk::kNext:
      return scan::kPgDn;
    case vk::kInsert:
      return scan::kInsert;
    case vk::kDelete:
      return scan::kDelete;
    default:
      return std::nullopt;
  }
}

// The control character of Escape, Enter, Tab and Backspace, which stand for
// it whatever the console put in the event; 0 for any other key.
char16_t control_char_of(uint16_t code) {
  switch (code) {
    case vk::kEscape:
    case vk::kReturn:
    case vk::kTab:
    case vk::kBack:
      return static_cast<char16_t>(code);  // their codes are their characters
    default:
      return 0;
  }
}

// The keys of one press, before the repeat count.
void one_press(const KeyEventRecord& e, std::vector<KeyPress>& out) {
  if (auto s = extended_scan(e.vk, e.state)) {
    out.push_back(KeyPress::extended(*s));
    return;
  }
  bool alt = alt_held(e.state);
  bool ctrl = ctrl_held(e.state);
  if (ctrl && !alt && (e.vk == vk::kSpace || (e.vk == '2' && e.ch == 0))) {
    out.push_back(KeyPress::extended(scan::kNul));  // Ctrl+Space, Ctrl+@, as on a PC
    return;
  }
  if (e.vk == vk::kTab && shift_held(e.state)) {
    out.push_back(KeyPress::extended(scan::kBackTab));
    return;
  }
  // Some consoles leave out the character of a key that has one (wine's in a
  // terminal sends a lone Escape so): the virtual key says which it is.
  const char16_t typed = e.ch != 0 ? e.ch : control_char_of(e.vk);
  if (typed == 0) return;  // a modifier, a lock key, or a key with no character
  // Surrogates: nothing outside the first plane has a glyph in code page 437.
  if (typed >= 0xD800 && typed <= 0xDFFF) return;
  std::optional<uint8_t> c;
  if (typed == 0x7f) {
    c = kBackspace;  // Ctrl+Backspace
  } else if (typed < 0x20) {
    c = static_cast<uint8_t>(typed);  // Enter, Tab, Escape, Backspace, Ctrl+letter
  } else {
    c = cp437_from_unicode(typed);
  }
  if (!c) return;
  // Alt alone with a character is a terminal's Escape prefix; with Ctrl it
  // is AltGr, which types what the layout gives.
  if (alt && !ctrl && e.vk != 0) out.push_back(KeyPress::character(kEscape));
  out.push_back(KeyPress::character(*c));
}

}  // namespace

void keys_of(const KeyEventRecord& e, std::vector<KeyPress>& out) {
  if (!e.key_down) {
    // Alt+numpad entry: the character comes with the key-up of Alt.
    if (e.vk == vk::kMenu && e.ch != 0) {
      KeyEventRecord typed{true, 1, 0, 0, e.ch, 0};
      one_press(typed, out);
    }
    return;
  }
  int times = e.repeat < 1 ? 1 : e.repeat > kMaxRepeat ? kMaxRepeat : e.repeat;
  for (int i = 0; i < times; ++i) one_press(e, out);
}

}  // namespace vx
