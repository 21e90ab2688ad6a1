// Tests of the terminal platform over a terminal in memory: what it makes of
// each way a read, a write or a wait can go (interrupted, nothing to be done
// for now, part done, the terminal hung up, the end of the input), for the
// frame it writes and for the keys it reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "backends/posix/posix_platform.h"
#include "backends/posix/terminal_io.h"
#include "backends/vt/renderer.h"
#include "console/screen.h"
#include "tests/support/key_names.h"

namespace vx {
namespace {

using test::ch;
using test::ext;

// What one call does: a read gives bytes (none: the end of the input), a
// write takes some, a wait finds the terminal ready; or the call fails with
// an errno.
struct Step {
  std::string bytes = {};
  size_t takes = 0;
  bool ready = false;
  int error = 0;
};
Step gives(std::string bytes) {
  return {.bytes = std::move(bytes)};
}
Step end_of_input() {
  return {};
}
Step takes(size_t n) {
  return {.takes = n};
}
Step fails(int error) {
  return {.error = error};
}
Step ready() {
  return {.ready = true};
}
Step nothing_yet() {
  return {};
}

struct IoCase {
  const char* name;
  // Each call in turn does what its list says; past the end, reads find
  // nothing, writes take everything, and waits find the input ready while
  // there is some (the test ends where the program would wait for good)
  // and room for output.
  std::vector<Step> reads = {}, writes = {}, input_waits = {}, output_waits = {};
  // What must come of it: these keys read, the end as at a hang-up (else
  // the whole frame on the terminal), and this many waits for room to write.
  std::vector<KeyPress> keys = {};
  bool gone = false;
  int room_waits = 0;
};

class FakeTerminal : public TerminalIo {
 public:
  explicit FakeTerminal(const IoCase& c)
      : reads_(c.reads.begin(), c.reads.end()),
        writes_(c.writes.begin(), c.writes.end()),
        input_waits_(c.input_waits.begin(), c.input_waits.end()),
        output_waits_(c.output_waits.begin(), c.output_waits.end()) {}

  struct Gone {};         // terminal_gone(): the program would end here
  struct NothingMore {};  // a wait for ever with nothing scripted
  struct Spinning {};     // far more calls than any case needs

  std::string shown;  // every byte written
  int room_waits = 0;

  int64_t now_ms() override { return clock_; }
  WindowSize window_size() override { return {kRows, kCols}; }
  IoResult read(char* buf, size_t n) override {
    Step s = next(reads_, fails(EAGAIN));
    if (s.error != 0) return {0, s.error};
    const size_t k = std::min(n, s.bytes.size());
    std::memcpy(buf, s.bytes.data(), k);
    return {k, 0};
  }
  IoResult write(const char* bytes, size_t n) override {
    Step s = next(writes_, takes(n));
    if (s.error != 0) return {0, s.error};
    const size_t k = std::min(n, s.takes);
    shown.append(bytes, k);
    return {k, 0};
  }
  IoReady wait_input(int timeout_ms) override {
    if (input_waits_.empty() && reads_.empty()) {
      if (timeout_ms < 0) throw NothingMore{};
      clock_ += timeout_ms;
    }
    const Step s = next(input_waits_, reads_.empty() ? nothing_yet() : ready());
    return {s.ready, s.error};
  }
  IoReady wait_output(int timeout_ms) override {
    ++room_waits;
    const Step s = next(output_waits_, ready());
    if (!s.ready) clock_ += timeout_ms;
    return {s.ready, s.error};
  }
  void terminal_gone() override { throw Gone{}; }

 private:
  Step next(std::deque<Step>& script, Step otherwise) {
    if (++calls_ > 10000) throw Spinning{};
    if (script.empty()) return otherwise;
    Step s = script.front();
    script.pop_front();
    return s;
  }

  std::deque<Step> reads_, writes_, input_waits_, output_waits_;
  int64_t clock_ = 0;
  int calls_ = 0;
};

// A screen with something on it, so that the frame is a few kilobytes.
Screen sample_screen() {
  Screen s;
  for (Cell& c : s.cells) c = Cell{' ', 11, 1};
  const std::string title = "VELTRANOX";
  for (size_t i = 0; i < title.size(); ++i) {
    s.at(2, 36 + static_cast<int>(i)) = Cell{static_cast<uint8_t>(title[i]), 14, 1};
  }
  s.at(10, 55) = Cell{'3', 11, 1};
  return s;
}

// The sound reading of each outcome: an interrupted call, or one that finds
// nothing for now, is tried again (a write after waiting for room); a short
// write is finished; EIO, EPIPE, a write that takes nothing and the end of
// the input (which is how a hang-up reads) end the program, after the keys
// read before them; so does a wait that cannot wait.
const IoCase kCases[] = {
    // Writing the frame.
    {.name = "a write interrupted by a signal", .writes = {fails(EINTR)}},
    {.name = "a write that would block waits for room", .writes = {fails(EAGAIN)}, .room_waits = 1},
    {.name = "a terminal that stays full through a wait is written to again after another",
     .writes = {fails(EAGAIN), fails(EWOULDBLOCK)},
     .output_waits = {nothing_yet(), ready()},
     .room_waits = 2},
    {.name = "a wait for room interrupted by a signal",
     .writes = {fails(EAGAIN)},
     .output_waits = {fails(EINTR)},
     .room_waits = 1},
    {.name = "a terminal that hangs up while the program waits for room",
     .writes = {fails(EAGAIN), fails(EIO)},
     .gone = true,
     .room_waits = 1},
    {.name = "short writes", .writes = {takes(1), takes(7), takes(1000)}},
    {.name = "a write after a short one fails with EIO",
     .writes = {takes(10), fails(EIO)},
     .gone = true},
    {.name = "a write to a terminal nobody reads (EPIPE)", .writes = {fails(EPIPE)}, .gone = true},
    {.name = "a write that takes nothing", .writes = {takes(0)}, .gone = true},
    // Reading keys.
    {.name = "keys", .reads = {gives("ab")}, .keys = {ch('a'), ch('b')}},
    {.name = "a read interrupted by a signal",
     .reads = {fails(EINTR), gives("ab")},
     .keys = {ch('a'), ch('b')}},
    {.name = "a read that finds nothing after all (EAGAIN)",
     .reads = {fails(EAGAIN), gives("ab")},
     .keys = {ch('a'), ch('b')}},
    {.name = "a key in two reads",
     .reads = {gives("\x1b["), gives("15~")},
     .keys = {ext(scan::kF5)}},
    {.name = "keys, then EIO",
     .reads = {gives("ab"), fails(EIO)},
     .keys = {ch('a'), ch('b')},
     .gone = true},
    {.name = "keys, then the end of the input",
     .reads = {gives("ab"), end_of_input()},
     .keys = {ch('a'), ch('b')},
     .gone = true},
    {.name = "a wait interrupted by a signal",
     .reads = {gives("a")},
     .input_waits = {fails(EINTR)},
     .keys = {ch('a')}},
    {.name = "the end of the input before any key", .reads = {end_of_input()}, .gone = true},
    {.name = "a wait that cannot wait", .input_waits = {fails(ENOMEM)}, .gone = true},
};

TEST(PosixPlatformIo, EachOutcomeOfAReadWriteOrWait) {
  const Screen screen = sample_screen();
  std::string frame;
  Renderer reference{TerminalTraits{}};
  reference.resize(kRows, kCols);
  reference.draw(screen, frame);

  for (const IoCase& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeTerminal terminal(c);
    PosixPlatform platform(terminal, TerminalTraits{});
    std::vector<KeyPress> keys;
    bool gone = false;
    try {
      for (;;) {
        std::vector<KeyPress> got;
        platform.read_keys(got, /*wait=*/true, -1, screen);
        keys.insert(keys.end(), got.begin(), got.end());
      }
    } catch (const FakeTerminal::NothingMore&) {
    } catch (const FakeTerminal::Gone&) {
      gone = true;
    } catch (const FakeTerminal::Spinning&) {
      ADD_FAILURE() << "it spins: still calling after 10000 calls";
    }
    EXPECT_EQ(gone, c.gone);
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(terminal.room_waits, c.room_waits);
    if (c.gone) {
      EXPECT_TRUE(frame.starts_with(terminal.shown)) << "bytes not of the frame";
    } else {
      EXPECT_EQ(terminal.shown, frame);
    }
  }
}

}  // namespace
}  // namespace vx
