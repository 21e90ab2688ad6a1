// The cell platform: drawing by rows, the blink of the editor's cursor cell,
// key records through the key reader, and the wait.
#include "backends/windows/windows_platform.h"

#include <algorithm>

namespace vx {
namespace {

// How often a window too small for the screen is looked at again. A console
// reports a change of its buffer's size, but the classic console's window
// can change height over a larger buffer without one; while the notice is
// up the program looks for itself. Otherwise the next key or other input
// record brings the look: the blink of a cursor cell does not.
constexpr int64_t kSmallWindowLookMs = 250;

// Holds the console for the life of a scope.
class Hold {
 public:
  explicit Hold(ConsoleIo& io) : io_(io) { io_.hold(); }
  ~Hold() { io_.release(); }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

 private:
  ConsoleIo& io_;
};

}  // namespace

WindowsPlatform::WindowsPlatform(ConsoleIo& io) : io_(io) {
  events_.reserve(64);
  Hold hold(io_);
  relayout(io_.window());
}

void WindowsPlatform::relayout(const ConsoleRect& window) {
  window_ = window;
  saved_.cover(window_,
               [this](const ConsoleRect& r, ConsoleCell* cells) { io_.read_cells(r, cells); });
  layout_ = layout_for(window_.height(), window_.width());
  repaint_ = true;
}

bool WindowsPlatform::blink_shown(int64_t now) const {
  int half = io_.blink_half_period_ms();
  return half <= 0 || (now / half) % 2 == 0;
}

int64_t WindowsPlatform::next_blink_change(int64_t now) const {
  int half = io_.blink_half_period_ms();
  return half <= 0 ? -1 : (now / half + 1) * half;
}

void WindowsPlatform::repaint_window(const Screen& screen, bool shown) {
  const int w = window_.width();
  const int h = window_.height();
  // Around the screen the PC's black, as on a terminal; the notice keeps the
  // console's own colours, as it says nothing of ours.
  const uint16_t around = layout_.drawn_rows == 0 ? io_.base_attribute() : kMarginAttribute;
  const ConsoleCell blank{u' ', around};
  buf_.assign(static_cast<size_t>(w) * h, blank);
  if (layout_.drawn_rows == 0) {
    auto lines = too_small_notice(h, w);
    for (size_t i = 0; i < lines.size(); ++i) {
      for (size_t k = 0; k < lines[i].size(); ++k) {
        buf_[i * w + k].ch = static_cast<char16_t>(static_cast<unsigned char>(lines[i][k]));
      }
    }
  } else {
    for (int r = 1; r <= layout_.drawn_rows; ++r) {
      for (int c = 1; c <= kCols; ++c) {
        ConsoleCell cell = console_cell(screen.at(r, c), shown);
        buf_[(layout_.row_off + r - 1) * w + layout_.col_off + c - 1] = cell;
        shown_[(r - 1) * kCols + c - 1] = cell;
      }
    }
  }
  io_.write_cells(window_, buf_.data());
  repaint_ = false;
}

void WindowsPlatform::present(const Screen& screen) {
  Hold hold(io_);
  if (restored_) return;
  if (look_ || window_changed_) {
    look_ = false;
    ConsoleRect now_window = io_.window();
    // The window's place in the buffer may move as the user scrolls; only a
    // new size moves the screen.
    if (window_changed_ || now_window.width() != window_.width() ||
        now_window.height() != window_.height()) {
      window_changed_ = false;
      relayout(now_window);
    }
  }
  bool shown = blink_shown(io_.now_ms());
  if (repaint_) {
    repaint_window(screen, shown);
    return;
  }
  if (layout_.drawn_rows == 0) return;
  // Runs of changed rows, each in one write.
  buf_.resize(static_cast<size_t>(kRows) * kCols);
  int first = 0;  // first row of the run in progress, 0 for none
  auto flush = [&](int last) {
    if (first == 0) return;
    ConsoleRect r{window_.left + layout_.col_off, window_.top + layout_.row_off + first - 1,
                  window_.left + layout_.col_off + kCols - 1,
                  window_.top + layout_.row_off + last - 1};
    io_.write_cells(r, &shown_[(first - 1) * kCols]);
    first = 0;
  };
  for (int r = 1; r <= layout_.drawn_rows; ++r) {
    ConsoleCell* row = &buf_[(r - 1) * kCols];
    for (int c = 1; c <= kCols; ++c) row[c - 1] = console_cell(screen.at(r, c), shown);
    ConsoleCell* was = &shown_[(r - 1) * kCols];
    if (std::equal(row, row + kCols, was)) {
      flush(r - 1);
      continue;
    }
    std::copy(row, row + kCols, was);
    if (first == 0) first = r;
  }
  flush(layout_.drawn_rows);
}

void WindowsPlatform::drain(std::vector<KeyPress>& out) {
  events_.clear();
  io_.read_input(events_);
  if (!events_.empty()) look_ = true;  // the user is there: the window may have changed too
  int64_t now = io_.now_ms();
  for (const InputEvent& e : events_) {
    if (e.kind == InputEvent::Kind::KEY) {
      reader_.feed(e.key, now, out);
    } else if (e.kind == InputEvent::Kind::RESIZE) {
      window_changed_ = true;
    }
  }
}

void WindowsPlatform::read_keys(std::vector<KeyPress>& out, bool wait, int64_t deadline_ms,
                                const Screen& screen) {
  const size_t had = out.size();
  drain(out);
  reader_.advance(io_.now_ms(), out);
  if (window_changed_) present(screen);  // a new size repaints at once
  if (!wait || out.size() > had) return;
  for (;;) {
    present(screen);
    int64_t now = io_.now_ms();
    int64_t until = sooner_deadline(deadline_ms, reader_.deadline());
    // The blink needs the clock only while a blinking cell is on the screen.
    if (layout_.drawn_rows != 0 && has_blink(screen, layout_.drawn_rows)) {
      until = sooner_deadline(until, next_blink_change(now));
    }
    if (layout_.drawn_rows == 0) until = sooner_deadline(until, now + kSmallWindowLookMs);
    int64_t timeout = until < 0 ? -1 : std::max<int64_t>(0, until - now);
    if (io_.wait_input(timeout)) {
      drain(out);
    } else if (layout_.drawn_rows == 0) {
      look_ = true;
    }
    now = io_.now_ms();
    reader_.advance(now, out);
    if (out.size() > had) return;
    if (deadline_ms >= 0 && now >= deadline_ms) return;
  }
}

void WindowsPlatform::bell(const Screen& screen) {
  present(screen);
  Hold hold(io_);
  if (!restored_) io_.bell();
}

void WindowsPlatform::finish(const Screen& screen) {
  present(screen);
  restore();
}

void WindowsPlatform::restore() {
  Hold hold(io_);
  if (restored_) return;
  restored_ = true;
  if (!saved_.rect().empty()) io_.write_cells(saved_.rect(), saved_.cells().data());
  io_.restore_settings();
}

}  // namespace vx
