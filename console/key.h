// A key as the program reads it: one ordinary character, or an extended key
// (character 0 followed by a PC scan code).
#pragma once

#include <cstdint>
#include <string>

namespace vx {

struct KeyPress {
  uint8_t ch = 0;    // the character; 0 for an extended key
  uint8_t scan = 0;  // the scan code of an extended key; 0 otherwise

  static constexpr KeyPress character(uint8_t c) { return KeyPress{c, 0}; }
  static constexpr KeyPress extended(uint8_t s) { return KeyPress{0, s}; }
  constexpr bool is_extended() const { return ch == 0; }
  // The key as its characters: one byte, or "\0" plus the scan code.
  std::string text() const {
    return is_extended() ? std::string{'\0', static_cast<char>(scan)}
                         : std::string(1, static_cast<char>(ch));
  }
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

// Scan codes of the extended keys.
namespace scan {
inline constexpr uint8_t kF1 = 59;  // F1-F10 are 59-68
inline constexpr uint8_t kF5 = 63;
inline constexpr uint8_t kF10 = 68;
inline constexpr uint8_t kShiftF1 = 84;  // Shift+F1-F10: 84-93
inline constexpr uint8_t kCtrlF1 = 94;   // Ctrl+F1-F10: 94-103
inline constexpr uint8_t kAltF1 = 104;   // Alt+F1-F10: 104-113
inline constexpr uint8_t kF11 = 133;     // F11, F12: 133, 134
inline constexpr uint8_t kF12 = 134;
inline constexpr uint8_t kShiftF11 = 135;  // Shift+F11, F12: 135, 136
inline constexpr uint8_t kCtrlF11 = 137;   // Ctrl+F11, F12: 137, 138
inline constexpr uint8_t kAltF11 = 139;    // Alt+F11, F12: 139, 140
inline constexpr uint8_t kNul = 3;         // Ctrl+@ (and Ctrl+Space): the NUL character
inline constexpr uint8_t kBackTab = 15;    // Shift+Tab
inline constexpr uint8_t kHome = 71;
inline constexpr uint8_t kUp = 72;
inline constexpr uint8_t kPgUp = 73;
inline constexpr uint8_t kLeft = 75;
inline constexpr uint8_t kRight = 77;
inline constexpr uint8_t kEnd = 79;
inline constexpr uint8_t kDown = 80;
inline constexpr uint8_t kPgDn = 81;
inline constexpr uint8_t kInsert = 82;
inline constexpr uint8_t kDelete = 83;
}  // namespace scan

// Key codes of ordinary characters with a meaning of their own.
inline constexpr uint8_t kBackspace = 8;
inline constexpr uint8_t kEnter = 13;
inline constexpr uint8_t kEscape = 27;

}  // namespace vx
