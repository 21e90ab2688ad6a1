// The console operations on the screen model, the key queue and the traps.
#include "console/console.h"

#include <algorithm>

namespace vx {

Console::Console(Platform& platform) : platform_(platform) {
  arrived_.reserve(256);
  clear_rows(1, kRows);
}

void Console::event_point() {
  // Keys and clock ticks latch traps whenever they happen; taking in what has
  // arrived here, before this operation can change any trap, gives each key
  // the trap state in force when it came. Keys typed before the program
  // started thus meet the traps still off and stay ordinary keys.
  gather(false);
  if (auto target = traps_.take_due()) throw Transfer{*target};
}

void Console::set_color(int fg, int bg) {
  event_point();
  screen_.fg = static_cast<uint8_t>(fg & 31);
  screen_.bg = static_cast<uint8_t>(bg & 15);
}

void Console::clear_rows(int first, int last) {
  Cell blank{' ', screen_.fg, screen_.bg};
  std::fill(screen_.cells.begin() + (first - 1) * kCols, screen_.cells.begin() + last * kCols,
            blank);
}

void Console::clear_screen() {
  event_point();
  clear_rows(1, kRows);
  screen_.row = 1;
  screen_.col = 1;
}

void Console::move_cursor(int row, int col) {
  event_point();
  screen_.row = std::clamp(row, 1, kScrollRows);
  screen_.col = std::clamp(col, 1, kCols);
}

void Console::move_cursor(std::nullopt_t, int col) {
  event_point();
  screen_.col = std::clamp(col, 1, kCols);
}

int Console::cursor_row() {
  event_point();
  return screen_.row;
}

int Console::cursor_col() {
  event_point();
  return screen_.col;
}

void Console::scroll_up() {
  std::copy(screen_.cells.begin() + kCols, screen_.cells.begin() + kScrollRows * kCols,
            screen_.cells.begin());
  clear_rows(kScrollRows, kScrollRows);
}

void Console::line_end() {
  screen_.col = 1;
  if (screen_.row >= kScrollRows) {
    scroll_up();
  } else {
    ++screen_.row;
  }
}

void Console::write_char(uint8_t ch) {
  if (screen_.col > kCols) line_end();
  screen_.at(screen_.row, screen_.col) = Cell{ch, screen_.fg, screen_.bg};
  ++screen_.col;
}

void Console::put_text(std::string_view text) {
  event_point();
  if (screen_.col != 1 && text.size() > static_cast<size_t>(kCols + 1 - screen_.col)) line_end();
  for (char c : text) {
    auto ch = static_cast<uint8_t>(c);
    switch (ch) {
      case 7:
        platform_.bell(screen_);
        break;
      case 9: {
        if (screen_.col > kCols) line_end();
        int stop = ((screen_.col - 1) / 8 + 1) * 8 + 1;
        while (screen_.col < stop && screen_.col <= kCols) write_char(' ');
        break;
      }
      case 10:
      case 13:
        line_end();
        break;
      case 11:
        screen_.row = 1;
        screen_.col = 1;
        break;
      case 12:
        clear_rows(1, kScrollRows);
        screen_.row = 1;
        screen_.col = 1;
        break;
      case 28:
        if (screen_.col < kCols) ++screen_.col;
        break;
      case 29:
        if (screen_.col > 1) {
          --screen_.col;
        } else if (screen_.row > 1) {
          --screen_.row;
          screen_.col = kCols;
        }
        break;
      case 30:
        if (screen_.row > 1) --screen_.row;
        break;
      case 31:
        if (screen_.row < kScrollRows) ++screen_.row;
        break;
      default:
        write_char(ch);
    }
  }
}

void Console::put_line(std::string_view text) {
  put_text(text);
  line_end();
}

void Console::beep() {
  event_point();
  platform_.bell(screen_);
}

void Console::intake(KeyPress k) {
  const std::optional<TrapId> id = trap_for_key(k);
  const bool trapped = id && traps_.takes_key(*id);
  // With nothing ahead of it the press latches at once. Behind ordinary keys
  // it waits its turn: read in one go with them, it must not take control
  // before the program has read the keys typed before it.
  if (trapped && queue_size_ == 0) {
    traps_.happen(*id);
    return;
  }
  if (queue_size_ == kKeyQueueLimit) {
    // A press keeps its trap even then; no key is given up for it.
    if (trapped) {
      traps_.happen(*id);
      return;
    }
    // Full: the key is lost, and as a PC keyboard does when its buffer is
    // full the bell says so, once for a run of lost keys.
    if (!dropping_keys_) platform_.bell(screen_);
    dropping_keys_ = true;
    return;
  }
  if (!trapped) dropping_keys_ = false;
  queue_[(queue_head_ + queue_size_) % kKeyQueueLimit] = Queued{k, trapped};
  ++queue_size_;
}

void Console::latch_queued_presses() {
  while (queue_size_ > 0 && queue_[queue_head_].trapped) {
    // The trap's state now, not when the key came: a trap turned off since
    // has forgotten its presses.
    if (auto id = trap_for_key(queue_[queue_head_].key)) traps_.happen(*id);
    queue_head_ = (queue_head_ + 1) % kKeyQueueLimit;
    --queue_size_;
  }
}

void Console::gather(bool wait) {
  arrived_.clear();
  platform_.read_keys(arrived_, wait, traps_.timer_deadline(), screen_);
  for (KeyPress k : arrived_) intake(k);
  traps_.advance_timer(platform_.now_ms());
}

std::optional<KeyPress> Console::poll_key() {
  latch_queued_presses();
  // The event point has taken in what had arrived, and nothing is due.
  event_point();
  // Nothing to read: wait for the next happening instead of spinning; the
  // caller's next event point or poll sees what it brought.
  if (queue_size_ == 0) gather(true);
  // A trap that fell due takes control at the caller's next event point,
  // before any key typed after it is read.
  if (queue_size_ == 0 || traps_.any_due()) return std::nullopt;
  // Only ordinary keys are at the head here: the latch above took the
  // presses there, and a press that has come since stands behind a key.
  KeyPress k = queue_[queue_head_].key;
  queue_head_ = (queue_head_ + 1) % kKeyQueueLimit;
  --queue_size_;
  return k;
}

std::optional<TrapId> Console::trap_number(int n) {
  switch (n) {
    case 1:
      return TrapId::F1;
    case 5:
      return TrapId::F5;
    case 10:
      return TrapId::F10;
    default:
      return std::nullopt;
  }
}

void Console::key_trap_on(int n) {
  event_point();
  if (auto id = trap_number(n)) traps_.turn_on(*id);
}

void Console::key_trap_off(int n) {
  event_point();
  if (auto id = trap_number(n)) traps_.turn_off(*id);
}

void Console::set_key_trap_target(int n, PointId target) {
  event_point();
  if (auto id = trap_number(n)) traps_.bind(*id, target);
}

void Console::timer_on() {
  event_point();
  traps_.timer_on(platform_.now_ms());
}

void Console::timer_off() {
  event_point();
  traps_.timer_off();
}

void Console::set_timer_target(int seconds, PointId target) {
  event_point();
  traps_.set_timer_target(seconds, target, platform_.now_ms());
}

void Console::end_program() {
  event_point();
  ended_ = true;
  exit_status_ = 0;
  platform_.finish(screen_);
}

}  // namespace vx
