// Windows console key events to PC keys: the fields of a KEY_EVENT_RECORD in,
// the keys they stand for out. No Windows header: the values are those of the
// Win32 console, written out here so the mapping builds and is tested on any
// system.
#pragma once

#include <cstdint>
#include <vector>

#include "console/key.h"

namespace vx {

// The fields of a KEY_EVENT_RECORD that matter here.
struct KeyEventRecord {
  bool key_down = true;
  uint16_t repeat = 1;  // wRepeatCount
  uint16_t vk = 0;      // wVirtualKeyCode
  uint16_t scan = 0;    // wVirtualScanCode
  char16_t ch = 0;      // uChar.UnicodeChar: one UTF-16 unit
  uint32_t state = 0;   // dwControlKeyState
};

// dwControlKeyState bits.
namespace keystate {
inline constexpr uint32_t kRightAlt = 0x0001;
inline constexpr uint32_t kLeftAlt = 0x0002;
inline constexpr uint32_t kRightCtrl = 0x0004;
inline constexpr uint32_t kLeftCtrl = 0x0008;
inline constexpr uint32_t kShift = 0x0010;
inline constexpr uint32_t kNumLock = 0x0020;
inline constexpr uint32_t kEnhanced = 0x0100;
}  // namespace keystate

// Virtual-key codes the mapping names.
namespace vk {
inline constexpr uint16_t kBack = 0x08;
inline constexpr uint16_t kTab = 0x09;
inline constexpr uint16_t kReturn = 0x0D;
inline constexpr uint16_t kShift = 0x10;
inline constexpr uint16_t kControl = 0x11;
inline constexpr uint16_t kMenu = 0x12;  // Alt
inline constexpr uint16_t kEscape = 0x1B;
inline constexpr uint16_t kSpace = 0x20;
inline constexpr uint16_t kPrior = 0x21;  // Page Up
inline constexpr uint16_t kNext = 0x22;   // Page Down
inline constexpr uint16_t kEnd = 0x23;
inline constexpr uint16_t kHome = 0x24;
inline constexpr uint16_t kLeft = 0x25;
inline constexpr uint16_t kUp = 0x26;
inline constexpr uint16_t kRight = 0x27;
inline constexpr uint16_t kDown = 0x28;
inline constexpr uint16_t kInsert = 0x2D;
inline constexpr uint16_t kDelete = 0x2E;
inline constexpr uint16_t kF1 = 0x70;  // F1-F12 are 0x70-0x7B
inline constexpr uint16_t kF10 = 0x79;
inline constexpr uint16_t kF12 = 0x7B;
}  // namespace vk

// Appends the keys one event stands for, as the POSIX terminal gives them:
// - F1-F10 and F11/F12 with their Shift, Ctrl and Alt forms (Alt wins over
//   Ctrl, Ctrl over Shift), the arrows, Home, End, Page Up/Down, Insert and
//   Delete as 0 plus the PC scan code, whatever modifier is held;
// - characters in code page 437 (none where it has no glyph), Backspace as 8
//   (Ctrl+Backspace's 127 too), Enter as 13, Shift+Tab as 0 plus 15 and
//   Ctrl+Space or Ctrl+@ as 0 plus 3; Escape, Enter, Tab and Backspace by
//   their virtual key when the event carries no character;
// - Alt with a character as Escape and that character, since a terminal sends
//   Alt+key so (Escape then a digit then counts as a function key); AltGr
//   (Ctrl and Alt together) types its character as it is;
// - the character that the key-up of Alt carries at the end of an Alt+numpad
//   entry, and characters with no key behind them (pasted text);
// - the key wRepeatCount times.
// Other key-ups, modifier keys alone and keys that give nothing add nothing.
void keys_of(const KeyEventRecord& e, std::vector<KeyPress>& out);

}  // namespace vx
