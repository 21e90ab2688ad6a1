// The web page's key codes as PC keys, and Escape then a digit as a function
// key, with the same one-second rule as on a terminal.
#include "backends/web/page_keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace vx {
namespace {

// A positive code is a character, a negative one an extended key whose scan code is the code
// negated: -59 gives scan code 59, F1. Characters beyond ASCII go through code page 437, so 0xE9
// becomes byte 130.
TEST(PageKeyCode, CodesAsPcKeys) {
  struct Case {
    int32_t code;
    std::optional<KeyPress> key;
  };
  const Case cases[] = {
      {'3', KeyPress::character('3')},
      {'.', KeyPress::character('.')},
      {13, KeyPress::character(kEnter)},
      {8, KeyPress::character(kBackspace)},
      {11, KeyPress::character(11)},  // Ctrl+K, a control code, not the glyph
      {0, KeyPress::extended(3)},     // Ctrl+Space
      {-59, KeyPress::extended(scan::kF1)},
      {-84, KeyPress::extended(scan::kShiftF1)},
      {-83, KeyPress::extended(scan::kDelete)},
      {0xE9, KeyPress::character(130)},    // é
      {0x2550, KeyPress::character(205)},  // ═
      {0x263A, KeyPress::character(1)},    // ☺ types the byte that shows it
      {0x20AC, std::nullopt},              // € has no glyph in code page 437
      {0x1F600, std::nullopt},
      {-256, std::nullopt},
  };
  for (const Case& c : cases) {
    // Both sides are optionals, so a key where none is expected fails just as a wrong key does.
    EXPECT_EQ(key_from_page_code(c.code), c.key) << "code " << c.code;
  }
}

struct Press {
  int32_t code;
  // The time is handed in, not read from a clock, so the cases can sit exactly on the limit: 999
  // ms and 1000 ms.
  int64_t at_ms;
};

// Feeds the presses to a fresh PageKeys, so no waiting Escape carries over between cases.
std::vector<KeyPress> run(std::initializer_list<Press> presses, int64_t end_ms) {
  PageKeys keys;
  std::vector<KeyPress> out;
  for (const Press& p : presses) keys.take(p.code, p.at_ms, out);
  // An Escape with nothing after it comes out only here: pressed at 0, it is in the result for an
  // end of 1000 but not for 999.
  keys.advance(end_ms, out);
  return out;
}

TEST(PageKeys, EscapeThenDigitIsAFunctionKey) {
  const KeyPress esc = KeyPress::character(kEscape);
  struct Case {
    const char* what;
    std::vector<KeyPress> got;
    std::vector<KeyPress> want;
  };
  const Case cases[] = {
      {"Escape 1 is F1", run({{27, 0}, {'1', 500}}, 5000), {KeyPress::extended(scan::kF1)}},
      {"Escape 5 is F5", run({{27, 0}, {'5', 999}}, 5000), {KeyPress::extended(scan::kF5)}},
      {"Escape 0 is F10", run({{27, 0}, {'0', 10}}, 5000), {KeyPress::extended(scan::kF10)}},
      {"a digit a second late is a digit",
       run({{27, 0}, {'1', 1000}}, 5000),
       {esc, KeyPress::character('1')}},
      {"Escape alone, once the second is over", run({{27, 0}}, 1000), {esc}},
      {"Escape still waits before the second is over", run({{27, 0}}, 999), {}},
      {"Escape then another key", run({{27, 0}, {'a', 10}}, 5000), {esc, KeyPress::character('a')}},
      {"Escape then an extended key",
       run({{27, 0}, {-75, 10}}, 5000),
       {esc, KeyPress::extended(scan::kLeft)}},
      {"Escape Escape 1",
       run({{27, 0}, {27, 10}, {'1', 20}}, 5000),
       {esc, KeyPress::extended(scan::kF1)}},
      {"digits alone are digits",
       run({{'1', 0}, {'0', 10}}, 5000),
       {KeyPress::character('1'), KeyPress::character('0')}},
      {"a character without a glyph leaves Escape waiting", run({{27, 0}, {0x20AC, 10}}, 500), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(PageKeys, DeadlineIsASecondAfterEscape) {
  PageKeys keys;
  std::vector<KeyPress> out;
  // -1 means that no Escape is waiting.
  EXPECT_EQ(keys.deadline(), -1);
  keys.take(27, 250, out);
  // Counted from the Escape's own time: 250 + 1000.
  EXPECT_EQ(keys.deadline(), 1250);
  keys.take('7', 300, out);
  // The digit settles the wait at 300, well before 1250, so no deadline is left.
  EXPECT_EQ(keys.deadline(), -1);
  // Digit 7 is six past F1, hence F7; one key replaces both presses.
  EXPECT_EQ(out, std::vector<KeyPress>{KeyPress::extended(scan::kF1 + 6)});
}

}  // namespace
}  // namespace vx
