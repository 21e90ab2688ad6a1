// Shell command lines for the tests that drive outside tools (tmux, wine,
// xdotool, ImageMagick): a word quoted for sh, and a command's output.
#pragma once

#include <cstdio>
#include <string>

namespace vx::test {

// One word for sh -c, in single quotes, whatever it holds.
inline std::string shell_quote(const std::string& word) {
  std::string q = "'";
  for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The standard output of a command line run by sh; its wait status in
// *status when asked for (-1 if it could not be started).
inline std::string shell_output(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* f = popen(command.c_str(), "r");
  if (status) *status = -1;
  if (!f) return out;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
  int st = pclose(f);
  if (status) *status = st;
  return out;
}

}  // namespace vx::test
