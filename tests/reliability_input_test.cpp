// Hostile input and hostile windows, end to end: every byte value typed into
// a field and a 1 MiB paste of random bytes (the terminal must show exactly
// what the screen model says, and no typed byte may reach it as a control),
// keys still unread when F5 comes, the Escape timeouts on a real clock, and
// storms of window size changes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "backends/vt/key_decoder.h"
#include "calc/flow.h"
#include "console/console.h"
#include "console/cp437.h"
#include "console/traps.h"
#include "tests/calc_terminal.h"
#include "tests/harness/output_allowlist.h"
#include "tests/harness/pty_session.h"
#include "tests/harness/screen_match.h"
#include "tests/harness/target_command.h"
#include "tests/support/scripted_platform.h"

namespace vx::test {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kF5 = kF5Bytes;
constexpr std::string_view kF10 = kF10Bytes;

// Peak resident memory allowed after the flood. Sanitizers keep shadow
// memory and quarantines, so there the figure says little.
#ifdef VX_SANITIZED_BUILD
constexpr long kMaxHwmKib = 128 * 1024;
#else
constexpr long kMaxHwmKib = 16 * 1024;
#endif

bool same_as_model(const PtySession& s, const Screen& model) {
  return static_cast<bool>(shows_screen(s.screen(), model));
}

// The program's own terminal state, untouched by anything typed.
::testing::AssertionResult modes_kept(const PtySession& s) {
  if (!s.title().empty()) return ::testing::AssertionFailure() << "title: " << s.title();
  if (!s.alt_screen()) return ::testing::AssertionFailure() << "left the alternate screen";
  if (s.cursor_visible()) return ::testing::AssertionFailure() << "cursor shown";
  return ::testing::AssertionSuccess();
}

// The bytes the program wrote: the renderer's sequences and its terminal
// setup, nothing typed reaching the terminal as a control.
::testing::AssertionResult only_allowed_controls(std::string_view out) {
  return only_allowed_output(out, {.erase_in_color = true, .terminal_setup = true});
}

long vm_hwm_kib(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(f, line);) {
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  }
  return -1;
}

// How long a typed digit takes to show in the freshly cleared first field,
// from the moment the program waits there. The screen before F5 can look the
// same (the flood may leave it so), so the clock starts only once the
// program has read F5 and waits again.
milliseconds echo_latency(PtySession& s, char digit) {
  EXPECT_TRUE(s.send(kF5));
  EXPECT_TRUE(s.wait_idle()) << s.seen();
  EXPECT_TRUE(s.wait_until([](const PtySession& p) {
    return in_first_field(p) && p.row_text(10).find(":  0 ") != std::string::npos;
  })) << s.screen_text();
  auto start = Clock::now();
  EXPECT_TRUE(s.send(std::string(1, digit)));
  std::string want = std::string(": ") + digit;
  EXPECT_TRUE(s.wait_until([&](const PtySession& p) {
    return p.row_text(10).find(want) != std::string::npos;
  })) << s.screen_text();
  return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
}

// Each byte value in a freshly cleared field, eight at a time. Control codes
// act on the screen model as the console defines (12 clears, 13 ends the
// field...); the terminal must show exactly the model and receive nothing
// of what was typed as a control.
TEST(HostileInput, EveryByteValueTypedIntoAFieldShowsAsTheModelSays) {
  PtySession s(target_command({VELTRANOX_BIN}));
  ASSERT_TRUE(s.wait_until(in_first_field)) << s.screen_text();
  const size_t start = s.raw().size();
  std::vector<std::string> chunks;
  for (int first = 0; first < 256; first += 8) {
    std::string group;
    for (int b = first; b < first + 8; ++b) group += static_cast<char>(b);
    // A group must not end half-way through a key (an Escape or a UTF-8 lead
    // byte still waiting), or it would run into the next F5; a letter
    // settles it.
    KeyDecoder d;
    std::vector<KeyPress> ignored;
    d.feed(group, 0, ignored);
    if (d.pending_bytes() > 0) group += 'z';
    SCOPED_TRACE("bytes " + std::to_string(first) + "-" + std::to_string(first + 7));
    for (const std::string& chunk : {std::string(kF5), group}) {
      chunks.push_back(chunk);
      Screen model = model_after(decode(chunks));
      ASSERT_TRUE(s.send(chunk));
      // The first screen that differs ends the test, rather than each later
      // group waiting out its timeout too.
      ASSERT_TRUE(s.wait_until([&](const PtySession& p) { return same_as_model(p, model); }))
          << shows_screen(s.screen(), model).message();
      EXPECT_TRUE(modes_kept(s));
    }
  }
  EXPECT_TRUE(only_allowed_controls(std::string_view(s.raw()).substr(start)));
  end_normally(s);
}

// The seed of the flood's bytes: the same bytes in every run.
constexpr unsigned kFloodSeed = 20240611;

// 1 MiB of seeded random bytes, rich in the bytes that start and carry
// escape sequences and UTF-8. F10 is taken out (it would end the program,
// as it should); F1 and F5 may stay. Whatever the timing, no F10 can come
// of them: every key that starts with Escape reads the same from its Escape
// on, and a sequence cut short by the wait only turns its later bytes into
// typed characters.
std::string random_paste() {
  std::mt19937 rng(kFloodSeed);
  const std::string interesting = "\x1b[O;?0123456789~\x80\xbf\xc2\xe0\xf4\xff";
  std::string bytes(1 << 20, '\0');
  for (char& b : bytes) {
    if (rng() % 10 < 3) {
      b = interesting[rng() % interesting.size()];
    } else {
      b = static_cast<char>(rng() % 256);
    }
  }
  // A key-by-key decode; a byte that completes F10 (with any modifier) is
  // replaced by one that does not.
  KeyDecoder d;
  std::vector<KeyPress> keys;
  for (char& b : bytes) {
    for (char candidate : {b, 'x', 'y', '\r'}) {
      KeyDecoder trial = d;
      keys.clear();
      trial.feed(std::string_view(&candidate, 1), 0, keys);
      bool f10 = false;
      for (KeyPress k : keys) f10 |= trap_for_key(k) == TrapId::F10;
      if (!f10) {
        b = candidate;
        d = trial;
        break;
      }
    }
  }
  // End on a settled decoder, so that later keys are read afresh.
  bytes += "zz";
  return bytes;
}

TEST(HostileInput, AFloodOfRandomBytesLeavesTheProgramAnsweringInBoundedMemory) {
  SCOPED_TRACE("random bytes from seed " + std::to_string(kFloodSeed));
  const std::string paste = random_paste();
  {
    KeyDecoder d;
    std::vector<KeyPress> keys;
    d.feed(paste, 0, keys);
    for (KeyPress k : keys) ASSERT_NE(trap_for_key(k), TrapId::F10);
    ASSERT_EQ(d.deadline(), -1) << "the paste ends half-way through a key";
  }
  PtySession s(target_command({VELTRANOX_BIN}));
  ASSERT_TRUE(s.wait_until(in_first_field)) << s.screen_text();
  const size_t start = s.raw().size();
  milliseconds before = echo_latency(s, '4');
  // Under emulation the figure includes the emulator, whose translated code
  // grows as new paths run: the bound comes on top of where it started.
  const long hwm_base = kUnderEmulation ? vm_hwm_kib(s.pid()) : 0;

  ASSERT_TRUE(s.send(paste, milliseconds(60000)));
  // Up to a queue of keys and a read's worth of bytes are still to be dealt
  // with when the last byte is taken, and F5 would not wait for them: they
  // would be read after the reset, into the fresh screen.
  ASSERT_TRUE(s.wait_idle(milliseconds(60000)));
  EXPECT_TRUE(modes_kept(s));
  milliseconds after = echo_latency(s, '7');
  // F5 cleared everything: nothing of the flood is left on the screen.
  const Screen fresh = model_after({KeyPress::character('7')});
  EXPECT_TRUE(s.wait_until([&](const PtySession& p) { return same_as_model(p, fresh); }))
      << shows_screen(s.screen(), fresh).message();
  long hwm = vm_hwm_kib(s.pid());
  std::cout << "[ figures  ] echo " << before.count() << " ms before the flood, " << after.count()
            << " ms after; VmHWM " << hwm << " KiB\n";
  // The same quick answer as before; the bound only has to tell a working
  // program from one that is stuck or swamped.
  EXPECT_LT(after, milliseconds(1000) * kTimeScale);
  EXPECT_GT(hwm, 0);
  EXPECT_LT(hwm, hwm_base + kMaxHwmKib);
  EXPECT_TRUE(only_allowed_controls(std::string_view(s.raw()).substr(start)));
  end_normally(s);
}

// The flood's hazard in small. Keys the program has not read when F5 comes
// are read after the reset it leads to, into the fresh screen; and while it
// works through a backlog it draws nothing, so a quiet terminal does not say
// that it has read them. Stopped, the program stands for one that the
// machine's load keeps from running; it goes on a moment later, while the
// test waits for it.
TEST(HostileInput, F5SentAfterABacklogFindsTheBacklogDone) {
  PtySession s(target_command({VELTRANOX_BIN}));
  ASSERT_TRUE(s.wait_until(in_first_field)) << s.seen();
  // A first value, so that the fresh screen differs from this one.
  ASSERT_TRUE(s.send("3\r"));
  ASSERT_TRUE(s.wait_until([](const PtySession& p) { return in_field(p, 11); })) << s.seen();
  ASSERT_TRUE(s.kill(SIGSTOP));
  ASSERT_TRUE(s.send("12\r"));
  std::thread resume([pid = s.pid()] {
    std::this_thread::sleep_for(milliseconds(300));
    kill(pid, SIGCONT);
  });
  const bool idle = s.wait_idle();
  resume.join();
  ASSERT_TRUE(idle) << s.seen();
  ASSERT_TRUE(s.send(kF5));
  const Screen fresh = model_after({});
  EXPECT_TRUE(s.wait_until([&](const PtySession& p) { return same_as_model(p, fresh); }))
      << shows_screen(s.screen(), fresh).message();
  end_normally(s);
}

// A key and F1 read in one go on the result screen: a loaded machine that
// keeps the program from running between them (here a stopped one) must not
// lose the F1 by spending the key on the help screen it opens. The key
// leaves the result and the help screen stays, as if they had come apart.
TEST(HostileInput, AKeyAndF1ReadInOneGoOnTheResultScreenEachDoTheirPart) {
  PtySession s(target_command({VELTRANOX_BIN}));
  ASSERT_TRUE(s.wait_until(in_first_field)) << s.seen();
  const std::string values = "3.23\r2500\r0\r29\r\r";
  ASSERT_TRUE(s.send(values));
  ASSERT_TRUE(s.wait_for_text("HIT ANY KEY TO CONTINUE")) << s.seen();
  ASSERT_TRUE(s.wait_idle()) << s.seen();
  ASSERT_TRUE(s.kill(SIGSTOP));
  ASSERT_TRUE(s.send("x"));
  ASSERT_TRUE(s.send(kF1Bytes));
  ASSERT_TRUE(s.kill(SIGCONT));
  ASSERT_TRUE(s.wait_idle()) << s.seen();
  std::vector<KeyPress> typed;
  for (char c : values + "x") typed.push_back(KeyPress::character(static_cast<uint8_t>(c)));
  typed.push_back(KeyPress::extended(scan::kF1));
  const Screen help = model_after(typed);
  EXPECT_TRUE(s.wait_until([&](const PtySession& p) { return same_as_model(p, help); }))
      << shows_screen(s.screen(), help).message();
  end_normally(s);
}

// The decoder's waits on the real clock: Escape then 1 within the wait is F1
// (the help screen); a lone Escape becomes a key once the wait is over.
TEST(EscapeTimeouts, EscapeDigitWithinTheWaitIsAFunctionKey) {
  PtySession s(target_command({VELTRANOX_BIN}));
  ASSERT_TRUE(s.wait_until(in_first_field)) << s.screen_text();
  ASSERT_TRUE(s.send("\x1b"));
  // Typing speed, not synchronisation: the gap is what is being tested.
  usleep(300'000);
  ASSERT_TRUE(s.send("1"));
  EXPECT_TRUE(s.wait_for_text("Press any key to return to program")) << s.screen_text();
}

TEST(EscapeTimeouts, ALoneEscapeIsAKeyAfterAboutASecond) {
  PtySession s(target_command({VELTRANOX_BIN}));
  ASSERT_TRUE(s.wait_until(in_first_field)) << s.screen_text();
  ASSERT_TRUE(s.settle());
  Screen model = model_after({KeyPress::character(kEscape)});
  ASSERT_FALSE(same_as_model(s, model)) << "Escape must show for this test to see it";
  auto sent = Clock::now();
  ASSERT_TRUE(s.send("\x1b"));
  ASSERT_TRUE(s.wait_until([&](const PtySession& p) { return same_as_model(p, model); }))
      << shows_screen(s.screen(), model).message();
  auto waited = std::chrono::duration_cast<milliseconds>(Clock::now() - sent);
  std::cout << "[ figures  ] a lone Escape became a key after " << waited.count() << " ms\n";
  EXPECT_GE(waited, milliseconds(kEscapeWaitMs - 100));
  EXPECT_LT(waited, milliseconds(3000) * kTimeScale);
}

// Sets the window size through the program's own terminal, leaving the
// emulator as it is: the way to give the program 0x0.
void set_size_behind(pid_t pid, int rows, int cols) {
  int fd = open(("/proc/" + std::to_string(pid) + "/fd/0").c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  struct winsize ws {};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  EXPECT_EQ(ioctl(fd, TIOCSWINSZ, &ws), 0);
  close(fd);
}

TEST(ResizeStorm, HundredsOfSizeChangesLeaveTheScreenRightOnceTheSizeIsBack) {
  PtySession s(target_command({VELTRANOX_BIN}));
  ASSERT_TRUE(s.wait_until(in_first_field)) << s.screen_text();
  const std::vector<std::string> typed = {"3.23\r25"};
  ASSERT_TRUE(s.send(typed[0]));
  const Screen model = model_after(decode(typed));
  ASSERT_TRUE(s.wait_until([&](const PtySession& p) { return same_as_model(p, model); }))
      << shows_screen(s.screen(), model).message();

  // Below 80x24 a notice of the size needed; at 80x24 rows 1-24 from the top.
  s.resize(10, 40);
  EXPECT_TRUE(s.wait_for_text("needs 80x24 or more")) << s.screen_text();
  EXPECT_TRUE(s.wait_for_text("40x10")) << s.screen_text();
  EXPECT_TRUE(s.wait_for_text("To quit: F10")) << s.screen_text();
  s.resize(24, 80);
  EXPECT_TRUE(s.wait_until([](const PtySession& p) {
    return p.row_text(2).find("VELTRANOX") != std::string::npos &&
           p.row_text(10).find("3.23") != std::string::npos;
  })) << s.screen_text();

  const int kSizes[][2] = {{25, 80}, {5, 20},  {24, 80}, {60, 200}, {1, 1},   {0, 0},
                           {24, 79}, {25, 81}, {2, 300}, {300, 2},  {23, 80}, {0, 0}};
  const int kChanges = 600;
  for (int i = 0; i < kChanges; ++i) {
    const int* size = kSizes[i % std::size(kSizes)];
    if (size[0] == 0) {
      set_size_behind(s.pid(), 0, 0);
    } else {
      s.resize(size[0], size[1]);
    }
    if (i % 8 == 0) s.pump();  // keep the program from blocking on output
  }
  s.resize(25, 80);
  EXPECT_TRUE(s.wait_until([&](const PtySession& p) { return same_as_model(p, model); }))
      << shows_screen(s.screen(), model).message();
  EXPECT_TRUE(modes_kept(s));
  // 0x0 counts as 80x25: the screen is drawn whole. The repaint may reach
  // the terminal in parts; once the program is back to waiting, the whole of
  // it is on its way.
  set_size_behind(s.pid(), 0, 0);
  ASSERT_TRUE(s.wait_idle()) << s.seen();
  EXPECT_TRUE(s.wait_until([&](const PtySession& p) { return same_as_model(p, model); }))
      << shows_screen(s.screen(), model).message();
  // And it still works.
  ASSERT_TRUE(s.send("00"));
  EXPECT_TRUE(s.wait_until([](const PtySession& p) {
    return p.row_text(11).find("2500") != std::string::npos;
  })) << s.screen_text();
  end_normally(s);
}

}  // namespace
}  // namespace vx::test
