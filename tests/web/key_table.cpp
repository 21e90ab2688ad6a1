// Prints the core's PC key codes as JSON, for the web page's key map test
// (keymap_test.js) to check keymap.js against, so the page's copy of the
// codes cannot drift from the one every other backend uses.
//   "function": for F1-F12, the code with each set of modifiers, indexed by
//               the modifier bits (Shift 1, Alt 2, Ctrl 4);
//   "keys":     the cursor and editing keys.
#include <cstdio>
#include <iterator>

#include "console/key.h"
#include "console/key_rules.h"

int main(int argc, char** argv) {
  std::FILE* out = argc > 1 ? std::fopen(argv[1], "w") : stdout;
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(out, "{\n  \"function\": [\n");
  for (int n = 1; n <= 12; ++n) {
    std::fprintf(out, "    [");
    for (int mods = 0; mods < 8; ++mods) {
      std::fprintf(out, "%s%d", mods ? ", " : "", vx::function_key(n, mods).scan);
    }
    std::fprintf(out, "]%s\n", n < 12 ? "," : "");
  }
  std::fprintf(out, "  ],\n  \"keys\": {\n");
  namespace scan = vx::scan;
  const struct {
    const char* name;
    int code;
  } keys[] = {
      {"up", scan::kUp},         {"down", scan::kDown},        {"left", scan::kLeft},
      {"right", scan::kRight},   {"home", scan::kHome},        {"end", scan::kEnd},
      {"page_up", scan::kPgUp},  {"page_down", scan::kPgDn},   {"insert", scan::kInsert},
      {"delete", scan::kDelete}, {"back_tab", scan::kBackTab},
  };
  for (size_t i = 0; i < std::size(keys); ++i) {
    std::fprintf(out, "    \"%s\": %d%s\n", keys[i].name, keys[i].code,
                 i + 1 < std::size(keys) ? "," : "");
  }
  std::fprintf(out, "  }\n}\n");
  return std::fclose(out) == 0 ? 0 : 1;
}
