// The hardware's long double as the reference for Extended, on x86-64 where
// it is the 80-bit extended format of the x87 unit. Tests only; elsewhere
// VX_X87_REFERENCE is 0 and the tests use the vectors x86-64 wrote.
#pragma once

#if defined(__x86_64__)
#define VX_X87_REFERENCE 1

#include <cstdint>
#include <cstring>
#include <limits>

#include "console/numbers/extended.h"

namespace vx::test {

static_assert(std::numeric_limits<long double>::digits == 64);

// x86-64 is little-endian: the significand's 8 bytes, then sign and exponent.
inline long double to_hardware(Extended x) {
  unsigned char bytes[sizeof(long double)] = {};
  const std::uint64_t significand = x.significand();
  const std::uint16_t sign_exponent = x.sign_exponent();
  std::memcpy(bytes, &significand, 8);
  std::memcpy(bytes + 8, &sign_exponent, 2);
  long double v;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}

inline Extended from_hardware(long double v) {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &v, sizeof v);
  std::uint64_t significand;
  std::uint16_t sign_exponent;
  std::memcpy(&significand, bytes, 8);
  std::memcpy(&sign_exponent, bytes + 8, 2);
  return Extended::from_bits(sign_exponent, significand);
}

// Puts the x87 unit in the state Extended models (64-bit precision, round to
// nearest, every exception masked: Linux's default) and says whether it holds.
// The control word goes through fldcw and fnstcw, so that this builds with
// any C library (glibc's <fpu_control.h> wraps the same two instructions):
// 0x37F is 64-bit precision (0x300), round to nearest (0) and the six
// exception masks (0x3F).
inline bool use_x87_defaults() {
  std::uint16_t cw = 0x37F;
  asm volatile("fldcw %0" : : "m"(cw));
  std::uint16_t now = 0;
  asm volatile("fnstcw %0" : "=m"(now));
  return (now & 0xF3F) == 0x33F;
}

// One operation on the hardware; kept out of line so that each result is
// rounded by the unit at run time.
[[gnu::noinline]] inline long double hardware_op(char op, long double x, long double y) {
  return op == '*' ? x * y : x / y;
}

}  // namespace vx::test

#else
#define VX_X87_REFERENCE 0
#endif
