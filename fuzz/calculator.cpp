// Fuzz target: the whole calculator, run_calculator on a scripted keyboard
// and virtual clock, driven by an arbitrary key stream until the program ends
// or the stream runs out.
//
// Input: one byte per key, except for these bytes (arguments follow them):
//   0xF0 the F1 key, 0xF1 F5, 0xF2 F10;
//   0xF3 m: F1, F5 or F10 (m % 3) with none, Shift, Ctrl or Alt (m / 3 % 4);
//   0xF4 s: the extended key with scan code s;
//   0xF5 g: the next key comes g * 8 ms later (up to 2 s, past the exit pause);
//   0xF6: switch between one key per wait and keys typed ahead all at once;
//   0xF7 e: Left, Right, Insert, Delete, Home, End, Up or Down (e % 8);
//   0xF8 n c: the last n % 16 + 1 keys once more, c + 1 times (long runs);
//   0xF9 c: the character c, whatever it is;  0x00: Ctrl+Space (extended 3).
// Any other byte is that character: digits, letters, Enter (13), Ctrl+K (11),
// the control codes.
//
// Checked at every wait: the cursor in rows 1-24 and columns 1-81; the live
// heap within a fixed bound of where it started (nothing grows with the
// length of the run; LeakSanitizer finds what is lost); once on the exit
// screen, never back; and the frame, where it must stand (see Watch). At the
// end of the program: status 0, colours 7 on 0 on a cleared screen.
#include <sanitizer/allocator_interface.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "calc/calc_state.h"
#include "calc/flow.h"
#include "console/console.h"
#include "console/key.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/scripted_platform.h"

namespace {

using vx::KeyPress;
using vx::Screen;

constexpr size_t kMaxKeys = 8192;
// What the program may hold on the heap at a wait beyond what it held at the
// start: strings of a screen's worth of text, the key batch and slack.
constexpr size_t kHeapBound = 256 * 1024;

struct Timed {
  KeyPress key;
  int64_t at_ms;
};

std::vector<Timed> key_stream(vx::fuzz::Reader& in) {
  std::vector<Timed> keys;
  int64_t now = 1;
  int64_t next_gap = -1;  // -1: the default gap
  bool ahead = false;
  auto add = [&](KeyPress k) {
    if (keys.size() >= kMaxKeys) return;
    now += next_gap >= 0 ? next_gap : (ahead ? 0 : 1);
    next_gap = -1;
    keys.push_back({k, now});
  };
  static constexpr uint8_t kFnBase[] = {vx::scan::kF1, vx::scan::kShiftF1, vx::scan::kCtrlF1,
                                        vx::scan::kAltF1};
  static constexpr uint8_t kFnOffset[] = {0, 4, 9};  // F1, F5, F10
  static constexpr uint8_t kEditing[] = {vx::scan::kLeft,   vx::scan::kRight, vx::scan::kInsert,
                                         vx::scan::kDelete, vx::scan::kHome,  vx::scan::kEnd,
                                         vx::scan::kUp,     vx::scan::kDown};
  while (!in.empty() && keys.size() < kMaxKeys) {
    const uint8_t b = in.byte();
    switch (b) {
      case 0xF0:
        add(KeyPress::extended(vx::scan::kF1));
        break;
      case 0xF1:
        add(KeyPress::extended(vx::scan::kF5));
        break;
      case 0xF2:
        add(KeyPress::extended(vx::scan::kF10));
        break;
      case 0xF3: {
        uint8_t m = in.byte();
        add(KeyPress::extended(static_cast<uint8_t>(kFnBase[m / 3 % 4] + kFnOffset[m % 3])));
        break;
      }
      case 0xF4:
        add(KeyPress::extended(in.byte()));
        break;
      case 0xF5:
        next_gap = static_cast<int64_t>(in.byte()) * 8;
        break;
      case 0xF6:
        ahead = !ahead;
        break;
      case 0xF7:
        add(KeyPress::extended(kEditing[in.byte() % 8]));
        break;
      case 0xF8: {
        size_t n = in.byte() % 16 + 1;
        int times = in.byte() + 1;
        n = std::min(n, keys.size());
        for (int t = 0; t < times && n > 0; ++t) {
          for (size_t i = keys.size() - n, end = keys.size(); i < end; ++i) add(keys[i].key);
        }
        break;
      }
      case 0xF9:
        add(KeyPress::character(in.byte()));
        break;
      case 0x00:
        add(KeyPress::extended(3));
        break;
      default:
        add(KeyPress::character(b));
        break;
    }
  }
  return keys;
}

// The frame of the main and help screens: rows 1, 5 and 23 with their corners
// and lines, and the side borders of rows 2-22, all in 11 on 1. The help
// screen's continue line stands over row 23, columns 22-61.
constexpr char kContinueLine[] = "   Press any key to return to program   ";

std::string frame_fault(const Screen& s) {
  auto is = [&](int r, int c, uint8_t ch) {
    const vx::Cell& cell = s.at(r, c);
    return cell.ch == ch && cell.fg == 11 && cell.bg == 1;
  };
  auto rule = [&](int r, uint8_t left, uint8_t right, bool help_line) -> std::string {
    if (!is(r, 1, left) || !is(r, 80, right)) return "corners of row " + std::to_string(r);
    bool help = help_line && s.row_bytes(r, 22, 40) == kContinueLine;
    for (int c = 2; c <= 79; ++c) {
      if (help && c >= 22 && c <= 61) continue;
      if (!is(r, c, 205)) return "row " + std::to_string(r) + " column " + std::to_string(c);
    }
    return "";
  };
  std::string fault = rule(1, 201, 187, false);
  if (fault.empty()) fault = rule(5, 204, 185, false);
  if (fault.empty()) fault = rule(23, 200, 188, true);
  for (int r = 2; r <= 22 && fault.empty(); ++r) {
    if (r == 5) continue;
    if (!is(r, 1, 186) || !is(r, 80, 186)) fault = "side border of row " + std::to_string(r);
  }
  return fault;
}

// Watches the run from the platform's side. A typed control code that
// put_text acts on (tab, line feed, home, form feed, the four cursor moves)
// is echoed by the field editor and may legitimately move the cursor and
// write over the frame; the frame is back after the next redraw. So a wait is
// checked unless such a key may have been read since the last redraw.
//
// When a redraw happened is seen, not assumed: the watch looks at the screen
// at every event point (every console operation starts with one, and each
// asks the platform for the time), and a redraw is the single operation that
// fills columns 2-79 of a blank row with horizontal lines, the cursor going
// from column 2 to column 80, and changes no other row. Only draw_frame does
// that: a field writes at most its eight characters and a blank at once, no
// other text holds that line character, and a scroll changes more rows.
// Keys delivered since the last wait may still be waiting in the queue and be
// read after the redraw; keys delivered before it were all read (the
// program waits only with an empty queue). So at a redraw the watch stays
// wary only if a control code came since the last wait.
class Watch {
 public:
  explicit Watch(const vx::Console& con) : con_(con), heap_start_(live_heap()) {}

  void delivered(KeyPress k) {
    if (k.is_extended()) return;
    switch (k.ch) {
      case 9:
      case 10:
      case 11:
      case 12:
      case 28:
      case 29:
      case 30:
      case 31:
        wary_ = true;
        control_since_wait_ = true;
        break;
      default:
        break;
    }
  }

  void event_point() {
    if (!wary_) return;
    const Screen& s = con_.screen();
    if (candidate_) {
      candidate_ = false;
      if (s.row == candidate_row_ && s.col == vx::kCols && redrawn_row(s)) {
        wary_ = control_since_wait_;
        return;
      }
    }
    if (s.col == 2) {
      before_ = s;
      candidate_ = true;
      candidate_row_ = s.row;
    }
  }

  void wait(const Screen& s) {
    ++waits_;
    VX_FUZZ_CHECK(s.row >= 1 && s.row <= vx::kScrollRows && s.col >= 1 && s.col <= vx::kCols + 1,
                  "cursor at %d, %d at wait %d", s.row, s.col, waits_);
    const size_t heap = live_heap();
    VX_FUZZ_CHECK(heap <= heap_start_ + kHeapBound, "%zu bytes live at wait %d, %zu at the start",
                  heap, waits_, heap_start_);
    const bool exiting = con_.traps().state(vx::TrapId::F10) == vx::TrapState::OFF;
    VX_FUZZ_CHECK(exiting || !exited_, "back from the exit screen at wait %d", waits_);
    exited_ = exiting;
    if (!exiting && !wary_) {
      const std::string fault = frame_fault(s);
      VX_FUZZ_CHECK(fault.empty(), "frame broken at wait %d (%s):\n%s", waits_, fault.c_str(),
                    s.to_text().c_str());
    }
    control_since_wait_ = false;
  }

 private:
  static size_t live_heap() { return __sanitizer_get_current_allocated_bytes(); }

  bool redrawn_row(const Screen& s) const {
    const int r = candidate_row_;
    for (int c = 2; c <= 79; ++c) {
      if (s.at(r, c).ch != 205 || before_.at(r, c).ch != ' ') return false;
    }
    for (int row = 1; row <= vx::kRows; ++row) {
      if (row != r && !std::equal(&s.at(row, 1), &s.at(row, 1) + vx::kCols, &before_.at(row, 1))) {
        return false;
      }
    }
    return true;
  }

  const vx::Console& con_;
  size_t heap_start_;
  bool wary_ = false;
  bool control_since_wait_ = false;
  bool exited_ = false;
  int waits_ = 0;
  bool candidate_ = false;
  int candidate_row_ = 0;
  Screen before_;
};

class WatchedPlatform : public vx::ScriptedPlatform {
 public:
  Watch* watch = nullptr;

  int64_t now_ms() override {
    if (watch) watch->event_point();
    return ScriptedPlatform::now_ms();
  }
  void read_keys(std::vector<KeyPress>& out, bool wait, int64_t deadline_ms,
                 const Screen& screen) override {
    const size_t before = out.size();
    ScriptedPlatform::read_keys(out, wait, deadline_ms, screen);
    if (watch) {
      for (size_t i = before; i < out.size(); ++i) watch->delivered(out[i]);
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vx::fuzz::Reader in(data, size);
  WatchedPlatform platform;
  platform.keep_bell_screens = false;
  for (const Timed& t : key_stream(in)) platform.type(t.key, t.at_ms);

  vx::Console con(platform);
  Watch watch(con);
  platform.watch = &watch;
  platform.on_wait = [&](const Screen& s) { watch.wait(s); };

  vx::CalcState state;
  try {
    const int status = vx::run_calculator(con, state);
    VX_FUZZ_CHECK(status == 0 && con.ended() && con.exit_status() == 0 && platform.finished(),
                  "the program ended with status %d", status);
    const Screen& s = con.screen();
    VX_FUZZ_CHECK(s.fg == 7 && s.bg == 0, "ended in colours %d on %d", s.fg, s.bg);
    for (const vx::Cell& c : s.cells) {
      VX_FUZZ_CHECK(c.ch == ' ' && c.fg == 7 && c.bg == 0, "a cell left on the cleared screen");
    }
    VX_FUZZ_CHECK(con.traps().state(vx::TrapId::F10) == vx::TrapState::OFF,
                  "ended without the exit screen");
  } catch (const vx::ScriptExhausted&) {
    VX_FUZZ_CHECK(!con.ended(), "the program waited after it ended");
  }
  return 0;
}
