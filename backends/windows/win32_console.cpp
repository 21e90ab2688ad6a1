// The console API calls of the cell platform.
#include "backends/windows/win32_console.h"

#include <windows.h>

#include <algorithm>

#include "console/palette.h"

namespace vx {
namespace {

// Serialises changes to the console between the program's thread and the
// thread Windows starts for a control event. A critical section may be
// entered again by its owner, which a crash while drawing needs.
CRITICAL_SECTION g_lock;
bool g_lock_ready = false;

// Old consoles refuse a WriteConsoleOutputW or ReadConsoleOutputW much
// above 64 KB; rows go in bands of at most this many cells.
constexpr int kMaxCellsPerCall = 8000;

HANDLE handle(void* h) {
  return static_cast<HANDLE>(h);
}

// Sets the console's sixteen colours, all else as it is. The window is set
// again after it: consoles differ on whether the window given with the
// table counts its last row and column, and one that does not would lose
// them.
bool set_color_table(HANDLE out, const std::array<uint32_t, 16>& table) {
  CONSOLE_SCREEN_BUFFER_INFOEX ex{};
  ex.cbSize = sizeof ex;
  if (!GetConsoleScreenBufferInfoEx(out, &ex)) return false;
  const SMALL_RECT window = ex.srWindow;
  std::copy(table.begin(), table.end(), ex.ColorTable);
  bool ok = SetConsoleScreenBufferInfoEx(out, &ex) != FALSE;
  SetConsoleWindowInfo(out, TRUE, &window);
  return ok;
}

std::array<uint32_t, 16> classic_color_table() {
  std::array<uint32_t, 16> t{};
  for (size_t i = 0; i < t.size(); ++i) {
    const Rgb& c = kClassicPalette[i];
    t[i] = RGB(c.r, c.g, c.b);
  }
  return t;
}

SMALL_RECT small_rect(const ConsoleRect& r) {
  return {static_cast<SHORT>(r.left), static_cast<SHORT>(r.top), static_cast<SHORT>(r.right),
          static_cast<SHORT>(r.bottom)};
}

ConsoleRect console_rect(const SMALL_RECT& r) {
  return {r.Left, r.Top, r.Right, r.Bottom};
}

}  // namespace

Win32Console::Win32Console()
    : in_(GetStdHandle(STD_INPUT_HANDLE)), out_(GetStdHandle(STD_OUTPUT_HANDLE)) {
  if (!g_lock_ready) {
    InitializeCriticalSection(&g_lock);
    g_lock_ready = true;
  }
  DWORD mode = 0;
  if (GetConsoleMode(handle(in_), &mode)) saved_in_mode_ = mode;
  if (GetConsoleMode(handle(out_), &mode)) saved_out_mode_ = mode;
  CONSOLE_CURSOR_INFO cursor{};
  if (GetConsoleCursorInfo(handle(out_), &cursor)) {
    saved_cursor_size_ = cursor.dwSize;
    saved_cursor_visible_ = cursor.bVisible != FALSE;
  }
  CONSOLE_SCREEN_BUFFER_INFOEX info{};
  info.cbSize = sizeof info;
  if (GetConsoleScreenBufferInfoEx(handle(out_), &info)) {
    saved_cursor_x_ = info.dwCursorPosition.X;
    saved_cursor_y_ = info.dwCursorPosition.Y;
    saved_attribute_ = info.wAttributes & 0xff;
    last_window_ = console_rect(info.srWindow);
    have_buffer_ = true;
    saved_cols_ = info.dwSize.X;
    saved_rows_ = info.dwSize.Y;
    saved_window_ = last_window_;
    std::copy(std::begin(info.ColorTable), std::end(info.ColorTable), saved_colors_.begin());
    // The text down to the window's last row or the cursor's, whichever is
    // lower: a scrollback of thousands of rows is mostly blank below them.
    int last = std::min(saved_rows_ - 1, std::max<int>(info.srWindow.Bottom, saved_cursor_y_));
    saved_text_rect_ = {0, 0, saved_cols_ - 1, last};
    saved_text_.resize(static_cast<size_t>(saved_cols_) * (last + 1));
    read_band(saved_text_rect_, saved_text_.data(), 0xffff);
    set_color_table(handle(out_), classic_color_table());
  }
  // Key and size records only: no line editing, no echo, and Ctrl+C as a
  // key (ENABLE_PROCESSED_INPUT off). Without ENABLE_EXTENDED_FLAGS the
  // user's quick-edit and insert settings stay as they are.
  SetConsoleMode(handle(in_), ENABLE_WINDOW_INPUT);
  CONSOLE_CURSOR_INFO hidden{saved_cursor_size_, FALSE};
  SetConsoleCursorInfo(handle(out_), &hidden);
}

Win32Console::~Win32Console() {
  restore_settings();
}

int64_t Win32Console::now_ms() {
  return static_cast<int64_t>(GetTickCount64());
}

ConsoleRect Win32Console::window() {
  fit_buffer_to_window();
  return last_window_;
}

void Win32Console::fit_buffer_to_window() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(handle(out_), &info)) return;
  last_window_ = console_rect(info.srWindow);
  const int w = last_window_.width();
  const int h = last_window_.height();
  if (w <= 0 || h <= 0 || (info.dwSize.X == w && info.dwSize.Y == h)) return;
  // The window to the buffer's top left, then the buffer cut to it: no
  // scrollback and no scrollbars. The screen is drawn afresh after a look
  // at a new window.
  SMALL_RECT top_left{0, 0, static_cast<SHORT>(w - 1), static_cast<SHORT>(h - 1)};
  SetConsoleWindowInfo(handle(out_), TRUE, &top_left);
  SetConsoleScreenBufferSize(handle(out_), COORD{static_cast<SHORT>(w), static_cast<SHORT>(h)});
  if (GetConsoleScreenBufferInfo(handle(out_), &info)) last_window_ = console_rect(info.srWindow);
}

void Win32Console::read_cells(const ConsoleRect& r, ConsoleCell* cells) {
  read_band(r, cells, 0xff);
}

void Win32Console::read_band(const ConsoleRect& r, ConsoleCell* cells, uint16_t attr_mask) {
  const int w = r.width();
  if (r.empty()) return;
  const int band = std::max(1, kMaxCellsPerCall / w);
  std::vector<CHAR_INFO> buf;
  for (int top = r.top; top <= r.bottom; top += band) {
    int rows = std::min(band, r.bottom - top + 1);
    buf.assign(static_cast<size_t>(w) * rows, CHAR_INFO{});
    SMALL_RECT area{static_cast<SHORT>(r.left), static_cast<SHORT>(top),
                    static_cast<SHORT>(r.right), static_cast<SHORT>(top + rows - 1)};
    bool ok = ReadConsoleOutputW(handle(out_), buf.data(),
                                 COORD{static_cast<SHORT>(w), static_cast<SHORT>(rows)},
                                 COORD{0, 0}, &area);
    ConsoleCell* dst = cells + static_cast<size_t>(top - r.top) * w;
    for (size_t i = 0; i < buf.size(); ++i) {
      dst[i] = ok ? ConsoleCell{static_cast<char16_t>(buf[i].Char.UnicodeChar),
                                static_cast<uint16_t>(buf[i].Attributes & attr_mask)}
                  : ConsoleCell{u' ', saved_attribute_};
    }
  }
}

void Win32Console::write_cells(const ConsoleRect& r, const ConsoleCell* cells) {
  const int w = r.width();
  if (r.empty()) return;
  const int band = std::max(1, kMaxCellsPerCall / w);
  std::vector<CHAR_INFO> buf;
  for (int top = r.top; top <= r.bottom; top += band) {
    int rows = std::min(band, r.bottom - top + 1);
    buf.resize(static_cast<size_t>(w) * rows);
    const ConsoleCell* src = cells + static_cast<size_t>(top - r.top) * w;
    for (size_t i = 0; i < buf.size(); ++i) {
      buf[i].Char.UnicodeChar = static_cast<WCHAR>(src[i].ch);
      buf[i].Attributes = src[i].attr;
    }
    SMALL_RECT area{static_cast<SHORT>(r.left), static_cast<SHORT>(top),
                    static_cast<SHORT>(r.right), static_cast<SHORT>(top + rows - 1)};
    WriteConsoleOutputW(handle(out_), buf.data(),
                        COORD{static_cast<SHORT>(w), static_cast<SHORT>(rows)}, COORD{0, 0}, &area);
  }
}

void Win32Console::bell() {
  // The console's own bell, after the cells written before it. It goes
  // through the output stream, so processed output must be on for it; where
  // the user had turned that off, the system sound plays instead.
  if (saved_out_mode_ & ENABLE_PROCESSED_OUTPUT) {
    DWORD written;
    WriteConsoleW(handle(out_), L"\a", 1, &written, nullptr);
  } else {
    MessageBeep(MB_OK);
  }
}

bool Win32Console::wait_input(int64_t timeout_ms) {
  DWORD t =
      timeout_ms < 0 ? INFINITE : static_cast<DWORD>(std::min<int64_t>(timeout_ms, INFINITE - 1));
  DWORD r = WaitForSingleObject(handle(in_), t);
  if (r == WAIT_FAILED) console_gone();
  return r == WAIT_OBJECT_0;
}

void Win32Console::read_input(std::vector<InputEvent>& out) {
  INPUT_RECORD records[128];
  for (;;) {
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(handle(in_), &waiting)) console_gone();
    if (waiting == 0) return;
    DWORD got = 0;
    if (!ReadConsoleInputW(handle(in_), records, std::min<DWORD>(waiting, 128), &got)) {
      console_gone();
    }
    for (DWORD i = 0; i < got; ++i) {
      const INPUT_RECORD& rec = records[i];
      InputEvent e;
      if (rec.EventType == KEY_EVENT) {
        const KEY_EVENT_RECORD& k = rec.Event.KeyEvent;
        e.kind = InputEvent::Kind::KEY;
        e.key = {k.bKeyDown != FALSE,
                 k.wRepeatCount,
                 k.wVirtualKeyCode,
                 k.wVirtualScanCode,
                 static_cast<char16_t>(k.uChar.UnicodeChar),
                 static_cast<uint32_t>(k.dwControlKeyState)};
      } else if (rec.EventType == WINDOW_BUFFER_SIZE_EVENT) {
        e.kind = InputEvent::Kind::RESIZE;
      }
      out.push_back(e);
    }
  }
}

int Win32Console::blink_half_period_ms() {
  UINT t = GetCaretBlinkTime();
  return t == 0 || t == INFINITE ? 0 : static_cast<int>(t);
}

void Win32Console::restore_settings() {
  hold();
  if (!settings_restored_) {
    settings_restored_ = true;
    SetConsoleMode(handle(in_), saved_in_mode_);
    SetConsoleMode(handle(out_), saved_out_mode_);
    if (have_buffer_) restore_buffer();
    SetConsoleTextAttribute(handle(out_), saved_attribute_);
    SetConsoleCursorPosition(handle(out_), COORD{saved_cursor_x_, saved_cursor_y_});
    // The window after the cursor, which drags the window along to itself.
    if (have_buffer_) restore_window();
    CONSOLE_CURSOR_INFO cursor{saved_cursor_size_, saved_cursor_visible_ ? TRUE : FALSE};
    SetConsoleCursorInfo(handle(out_), &cursor);
    // Keys typed for the program are not left for whoever reads next.
    FlushConsoleInputBuffer(handle(in_));
  }
  release();
}

void Win32Console::restore_buffer() {
  // The size first: a window the user has made larger than the old buffer
  // is made smaller first, as a buffer may not be smaller than its window.
  COORD size{static_cast<SHORT>(saved_cols_), static_cast<SHORT>(saved_rows_)};
  if (!SetConsoleScreenBufferSize(handle(out_), size)) {
    SMALL_RECT small{0, 0, static_cast<SHORT>(std::min(saved_window_.width(), saved_cols_) - 1),
                     static_cast<SHORT>(std::min(saved_window_.height(), saved_rows_) - 1)};
    SetConsoleWindowInfo(handle(out_), TRUE, &small);
    SetConsoleScreenBufferSize(handle(out_), size);
  }
  write_cells(saved_text_rect_, saved_text_.data());
  set_color_table(handle(out_), saved_colors_);
}

void Win32Console::restore_window() {
  SMALL_RECT window = small_rect(saved_window_);
  if (!SetConsoleWindowInfo(handle(out_), TRUE, &window)) {
    // The window cannot have its old size again (the user made it smaller):
    // its old last row at its bottom, where the user was looking.
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(handle(out_), &info)) {
      SHORT h = static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top);
      SHORT w = static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left);
      SHORT bottom = static_cast<SHORT>(std::max<int>(saved_window_.bottom, h));
      SMALL_RECT moved{0, static_cast<SHORT>(bottom - h), w, bottom};
      SetConsoleWindowInfo(handle(out_), TRUE, &moved);
    }
  }
}

void Win32Console::hold() {
  EnterCriticalSection(&g_lock);
}

void Win32Console::release() {
  LeaveCriticalSection(&g_lock);
}

void Win32Console::post_ctrl_c() {
  INPUT_RECORD rec[2] = {};
  for (int i = 0; i < 2; ++i) {
    rec[i].EventType = KEY_EVENT;
    KEY_EVENT_RECORD& k = rec[i].Event.KeyEvent;
    k.bKeyDown = i == 0 ? TRUE : FALSE;
    k.wRepeatCount = 1;
    k.wVirtualKeyCode = 'C';
    k.wVirtualScanCode = 0x2E;
    k.uChar.UnicodeChar = 3;
    k.dwControlKeyState = LEFT_CTRL_PRESSED;
  }
  DWORD written;
  WriteConsoleInputW(handle(in_), rec, 2, &written);
}

void Win32Console::console_gone() {
  // The console has been closed under the program: nobody is left to see
  // anything, so end at once rather than spin on a dead handle.
  ExitProcess(1);
}

}  // namespace vx
