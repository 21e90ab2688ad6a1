// The text console the program runs on: screen output with its control codes,
// keys read without waiting, the bell, and the three key traps and the timer
// trap, which act only at event points.
//
// Every operation begins with an event point. An event point dispatches the
// oldest due trap event by throwing Transfer with the trap's target; only the
// program's loop over its points catches it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "console/key.h"
#include "console/platform.h"
#include "console/screen.h"
#include "console/transfer.h"
#include "console/traps.h"

namespace vx {

class Console {
 public:
  explicit Console(Platform& platform);

  // Colours for what follows: foreground 0-31 (16 added blinks), background
  // 0-15. Out-of-range values are taken modulo 32 and 16.
  void set_color(int fg, int bg);
  // All 25 rows blank in the current colours; cursor at 1, 1.
  void clear_screen();
  // Row 1-24 and column 1-80; values outside are clamped.
  void move_cursor(int row, int col);
  // Column only; the row is kept.
  void move_cursor(std::nullopt_t, int col);
  int cursor_row();
  int cursor_col();
  // Writes code page 437 text at the cursor, acting on control codes: 7 bell,
  // 9 tab to column 8k+1, 10 and 13 line end, 11 home, 12 clear rows 1-24 and
  // home, 28/29/30/31 one cell right/left/up/down (29 in column 1 goes to
  // column 80 of the row above). Other codes draw as glyphs. A character past
  // column 80 first ends the line; text longer than 81 - column starts with a
  // line end unless the cursor is in column 1.
  void put_text(std::string_view text);
  // put_text, then a line end: column 1 of the next row; on row 24 rows 1-24
  // scroll up one.
  void put_line(std::string_view text);
  // The next key, or nothing. Keys queue in order. When nothing is at hand it
  // lets the platform show the screen and wait until something happens. A
  // trapped key that came behind ordinary keys latches its trap here, at the
  // first poll after they have been read: the program has done with them, as
  // it would have before that key came had it read each key as it came.
  std::optional<KeyPress> poll_key();
  void beep();

  // n = 1, 5 or 10; other values are ignored.
  void key_trap_on(int n);
  void key_trap_off(int n);
  void set_key_trap_target(int n, PointId target);
  void timer_on();
  void timer_off();
  void set_timer_target(int seconds, PointId target);

  // The program ends with exit status 0; the screen stays as it is.
  void end_program();
  bool ended() const { return ended_; }
  int exit_status() const { return exit_status_; }

  // Takes in the keys that have arrived and the clock, then dispatches the
  // oldest due trap event, if any, by throwing Transfer.
  void event_point();

  const Screen& screen() const { return screen_; }
  const TrapTable& traps() const { return traps_; }

  // The most keys that wait to be read; more are dropped, with one bell for
  // each run of dropped keys.
  static constexpr int kKeyQueueLimit = 1024;

 private:
  void write_char(uint8_t ch);
  void line_end();
  void scroll_up();
  void clear_rows(int first, int last);
  // Reads what the platform has (waiting for it if asked), latches the traps
  // it belongs to and queues the rest, then lets the timer see the clock.
  void gather(bool wait);
  void intake(KeyPress k);
  // Latches the traps of the trapped keys at the head of the queue.
  void latch_queued_presses();
  static std::optional<TrapId> trap_number(int n);

  Platform& platform_;
  Screen screen_;
  TrapTable traps_;
  // A waiting key; trapped: its trap took it when it came, and it only keeps
  // its place behind the ordinary keys that came before it.
  struct Queued {
    KeyPress key;
    bool trapped = false;
  };
  // A ring of waiting keys; fixed size so that nothing grows however much is typed.
  std::array<Queued, kKeyQueueLimit> queue_{};
  int queue_head_ = 0;
  int queue_size_ = 0;
  bool dropping_keys_ = false;  // the last key did not fit in the queue
  std::vector<KeyPress> arrived_;
  bool ended_ = false;
  int exit_status_ = 0;
};

}  // namespace vx
