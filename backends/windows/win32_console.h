// The Win32 console behind the cell platform: the process's standard input
// and output handles, the settings found on them and put back at the end, and
// the calls of ConsoleIo made with the console API. For the run the console
// has the PC's sixteen colours and a buffer of the window's size (no
// scrollback for the wheel to show); its colour table, buffer size, text and
// window come back at the end. Only one may exist.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "backends/windows/console_io.h"

namespace vx {

class Win32Console : public ConsoleIo {
 public:
  // Saves the input and output modes, the cursor, the text attribute, the
  // colour table, the buffer's size and text and the window of the standard
  // console, then takes it over: input as raw key records (Ctrl+C a key like
  // any other, no echo, no line editing) with size changes reported, the
  // cursor hidden, the PC's colours, and the buffer cut to the window.
  Win32Console();
  ~Win32Console() override;
  Win32Console(const Win32Console&) = delete;
  Win32Console& operator=(const Win32Console&) = delete;

  int64_t now_ms() override;
  // The window, after making the buffer its size again if the user has
  // resized the window since (the window is then the whole buffer).
  ConsoleRect window() override;
  uint16_t base_attribute() override { return saved_attribute_; }
  void read_cells(const ConsoleRect& r, ConsoleCell* cells) override;
  void write_cells(const ConsoleRect& r, const ConsoleCell* cells) override;
  void bell() override;
  bool wait_input(int64_t timeout_ms) override;
  void read_input(std::vector<InputEvent>& out) override;
  int blink_half_period_ms() override;
  void restore_settings() override;
  void hold() override;
  void release() override;

  // Puts a Ctrl+C key into the console input, for consoles that report
  // Ctrl+C as a control event whatever the input mode (wine's in a
  // terminal). Safe from any thread.
  void post_ctrl_c();

 private:
  [[noreturn]] void console_gone();
  void fit_buffer_to_window();
  void restore_buffer();
  void restore_window();
  void read_band(const ConsoleRect& r, ConsoleCell* cells, uint16_t attr_mask);

  void* in_;
  void* out_;
  uint32_t saved_in_mode_ = 0;
  uint32_t saved_out_mode_ = 0;
  uint32_t saved_cursor_size_ = 25;
  bool saved_cursor_visible_ = true;
  int16_t saved_cursor_x_ = 0;
  int16_t saved_cursor_y_ = 0;
  uint16_t saved_attribute_ = 0x07;
  bool settings_restored_ = false;
  ConsoleRect last_window_{0, 0, 79, 24};
  // The buffer as found: its size, window, colour table and text (the rows
  // down to the lower of the window's last row and the cursor's; the rows
  // below them hold nothing written yet).
  bool have_buffer_ = false;
  int saved_cols_ = 0;
  int saved_rows_ = 0;
  ConsoleRect saved_window_;
  std::array<uint32_t, 16> saved_colors_{};
  ConsoleRect saved_text_rect_;
  std::vector<ConsoleCell> saved_text_;
};

}  // namespace vx
