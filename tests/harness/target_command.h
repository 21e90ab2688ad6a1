// The programs of this build as the tests start them. Built for another CPU,
// such a program runs under the emulator the cross build names (qemu-user):
// this machine has no binfmt handler that would start it by itself, so the
// emulator's command goes first, also for a program that a launcher starts.
#pragma once

#include <string>
#include <vector>

#include "tests/harness/shell_command.h"

namespace vx::test {

#ifdef VX_TARGET_EMULATOR
inline constexpr bool kUnderEmulation = true;
#else
inline constexpr bool kUnderEmulation = false;
#endif

inline std::vector<std::string> target_command(std::vector<std::string> argv) {
#ifdef VX_TARGET_EMULATOR
  argv.insert(argv.begin(), VX_TARGET_EMULATOR);
#endif
  return argv;
}

// The same command as one line for sh -c, each word in single quotes.
inline std::string shell_words(const std::vector<std::string>& argv) {
  std::string line;
  for (const std::string& word : argv) {
    if (!line.empty()) line += ' ';
    line += shell_quote(word);
  }
  return line;
}

// How many times slower than natively the programs run here (1 natively):
// the time limits that tell a slow or hung program from a working one are
// multiplied by it; the program's own timings are not.
#ifdef VX_TIME_SCALE
inline constexpr int kTimeScale = VX_TIME_SCALE;
#else
inline constexpr int kTimeScale = 1;
#endif

}  // namespace vx::test
