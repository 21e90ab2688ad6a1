// The calculator's screens written out glyph by glyph, as the screen tests
// expect them: the frame that the main and help screens share, and rows put
// together into a whole screen for screen_is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "calc/screen_parts.h"

namespace vx::test {

inline std::string repeated(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// One row between the side borders: inner (ASCII) padded with blanks to 78.
inline std::string frame_row(std::string_view inner) {
  return "║" + std::string(inner) + std::string(78 - inner.size(), ' ') + "║";
}

inline const std::string kFrameTop = "╔" + repeated("═", 78) + "╗";
inline const std::string kFrameSeparator = "╠" + repeated("═", 78) + "╣";
inline const std::string kFrameBottom = "╚" + repeated("═", 78) + "╝";
inline const std::string kBlankRow(80, ' ');

// Rows joined into the text that Screen::to_text gives.
inline std::string screen_of(const std::vector<std::string>& rows) {
  std::string out;
  for (size_t i = 0; i < rows.size(); ++i) out += rows[i] + (i + 1 < rows.size() ? "\n" : "");
  return out;
}

// A framed screen: the title block on rows 1 to 5, rows 6 to 22 between the
// borders (inner texts), row 23 as given, rows 24 and 25 blank.
inline std::string framed_screen(const std::vector<std::string>& inner_6_to_22,
                                 const std::string& row_23 = kFrameBottom) {
  std::vector<std::string> rows = {kFrameTop, frame_row(std::string(35, ' ') + "VELTRANOX"),
                                   frame_row(""), "║" + credit_text() + "║", kFrameSeparator};
  for (const std::string& inner : inner_6_to_22) rows.push_back(frame_row(inner));
  rows.push_back(row_23);
  rows.push_back(kBlankRow);
  rows.push_back(kBlankRow);
  return screen_of(rows);
}

}  // namespace vx::test
