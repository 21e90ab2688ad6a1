// The screen model: 25 rows of 80 cells, the cursor and the current colours.
// Plain data with no terminal behind it; the renderer draws it, tests read it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vx {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;
inline constexpr int kScrollRows = 24;  // rows 1-24 scroll; row 25 never does

// One character cell. fg is 0-31 (16 added means blinking), bg is 0-15
// (8-15 paint like bg - 8).
struct Cell {
  uint8_t ch = ' ';  // code page 437
  uint8_t fg = 7;
  uint8_t bg = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// For test failure messages: 'A' 11/1.
std::string describe(const Cell& cell);

struct Screen {
  std::array<Cell, kRows * kCols> cells{};
  int row = 1;  // 1-24
  int col = 1;  // 1-81; 81 means the row is full
  uint8_t fg = 7;
  uint8_t bg = 0;

  // Rows and columns from 1. The caller keeps them in range.
  Cell& at(int r, int c) { return cells[(r - 1) * kCols + (c - 1)]; }
  const Cell& at(int r, int c) const { return cells[(r - 1) * kCols + (c - 1)]; }

  // The glyphs of rows first..last as UTF-8, one line per row, joined by '\n'.
  std::string to_text(int first = 1, int last = kRows) const;
  // The characters of row r from column c, n cells, as raw code page 437 bytes.
  std::string row_bytes(int r, int c = 1, int n = kCols) const;
};

}  // namespace vx
