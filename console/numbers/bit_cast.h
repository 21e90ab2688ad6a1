// std::bit_cast where the standard library has it, and the compilers' own
// builtin (g++ 11 and clang 9 on) where it does not: emscripten's libc++ 13.
#pragma once

#include <bit>
#include <type_traits>

namespace vx {

template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                std::is_trivially_copyable_v<From>);
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<To>(from);
#else
  return __builtin_bit_cast(To, from);
#endif
}

}  // namespace vx
