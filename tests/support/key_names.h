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

inline KeyPress ch(uint8_t c) {
  return KeyPress::character(c);
}
inline KeyPress ext(uint8_t scan) {
  return KeyPress::extended(scan);
}

}  // namespace test
}  // namespace vx
