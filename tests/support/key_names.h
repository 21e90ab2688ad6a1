// Keys in tests: short makers for characters and extended keys, and how
// GoogleTest prints a key in a failure message.
#pragma once

#include <cstdint>
#include <ostream>

#include "console/key.h"

namespace vx {

inline void PrintTo(const KeyPress& k, std::ostream* os) {
  if (k.is_extended()) {
    *os << "ext(" << int{k.scan} << ")";
  } else {
    *os << "ch(" << int{k.ch} << ")";
  }
}

namespace test {

constexpr KeyPress ch(uint8_t c) {
  return KeyPress::character(c);
}
constexpr KeyPress ext(uint8_t scan) {
  return KeyPress::extended(scan);
}

// The extended keys by name, with their PC scan codes written out here
// rather than taken from the core's constants: a table of expected keys then
// says which key it means without trusting the code under test for it.
namespace keys {
inline constexpr KeyPress CtrlAt = ext(3);  // Ctrl+@ or Ctrl+Space: the NUL character
inline constexpr KeyPress ShiftTab = ext(15);
inline constexpr KeyPress F1 = ext(59), F2 = ext(60), F3 = ext(61), F4 = ext(62), F5 = ext(63),
                          F6 = ext(64), F7 = ext(65), F8 = ext(66), F9 = ext(67), F10 = ext(68);
inline constexpr KeyPress Home = ext(71), Up = ext(72), PgUp = ext(73), Left = ext(75),
                          Right = ext(77), End = ext(79), Down = ext(80), PgDn = ext(81),
                          Insert = ext(82), Delete = ext(83);
inline constexpr KeyPress ShiftF1 = ext(84), ShiftF2 = ext(85), ShiftF3 = ext(86),
                          ShiftF4 = ext(87), ShiftF5 = ext(88), ShiftF6 = ext(89),
                          ShiftF7 = ext(90), ShiftF8 = ext(91), ShiftF9 = ext(92),
                          ShiftF10 = ext(93);
inline constexpr KeyPress CtrlF1 = ext(94), CtrlF2 = ext(95), CtrlF3 = ext(96), CtrlF4 = ext(97),
                          CtrlF5 = ext(98), CtrlF6 = ext(99), CtrlF7 = ext(100), CtrlF8 = ext(101),
                          CtrlF9 = ext(102), CtrlF10 = ext(103);
inline constexpr KeyPress AltF1 = ext(104), AltF2 = ext(105), AltF3 = ext(106), AltF4 = ext(107),
                          AltF5 = ext(108), AltF6 = ext(109), AltF7 = ext(110), AltF8 = ext(111),
                          AltF9 = ext(112), AltF10 = ext(113);
inline constexpr KeyPress F11 = ext(133), F12 = ext(134), ShiftF11 = ext(135), ShiftF12 = ext(136),
                          CtrlF11 = ext(137), CtrlF12 = ext(138), AltF11 = ext(139),
                          AltF12 = ext(140);
}  // namespace keys

}  // namespace test
}  // namespace vx
