// The calculator's screens as the screen tests expect them, drawn as
// pictures: 25 rows of 80 cells, each row between bars so that its trailing
// blanks show. A glyph picture holds what Screen::to_text gives; a colour
// picture one letter per cell (colour_picture). Only the build's settings are
// not written out: {ver} stands for the version and {contact} for the contact
// address (see picture()).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "calc/build_settings.h"
#include "console/screen.h"

namespace vx::test {

namespace picture_detail {

// Cells in a row of UTF-8 glyphs: every byte but a continuation byte.
inline size_t cells(std::string_view row) {
  return static_cast<size_t>(
      std::count_if(row.begin(), row.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

inline std::vector<std::string> rows_of(std::string_view text) {
  std::vector<std::string> rows;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    rows.emplace_back(text.substr(start, nl == std::string_view::npos ? nl : nl - start));
    if (nl == std::string_view::npos) return rows;
    start = nl + 1;
  }
}

// Puts value where marker stands, and gives the row back the cells it had
// from a run of blanks: the last run of two or more before the marker (the
// one blank inside "Version {ver}" belongs to the label), or the run right
// after the value. False when that run is too short.
inline bool put_setting(std::string& row, std::string_view marker, std::string_view value,
                        bool blanks_before) {
  const size_t at = row.find(marker);
  if (at == std::string::npos) return true;
  row.replace(at, marker.size(), value);
  const long grow = static_cast<long>(value.size()) - static_cast<long>(marker.size());
  size_t run = at + value.size();
  if (blanks_before) {
    run = row.rfind("  ", at);
    if (run == std::string::npos) return grow == 0;
    while (run > 0 && row[run - 1] == ' ') --run;
  }
  if (grow < 0) {
    row.insert(run, static_cast<size_t>(-grow), ' ');
    return true;
  }
  const std::string taken(static_cast<size_t>(grow), ' ');
  if (row.compare(run, taken.size(), taken) != 0) return false;
  row.erase(run, taken.size());
  return true;
}

}  // namespace picture_detail

// The screen text that a drawing shows: the rows of the drawing between their
// bars (blanks before the first bar are the source's indent), joined by line
// ends. Every row must be 80 cells between its bars, and there must be 25.
// {ver} becomes the build's version with the blanks before the words
// "Version {ver}" giving way, so that the label keeps its place against the
// right border; {contact} becomes the build's contact address with the
// blanks after it giving way. A malformed drawing fails the test using it.
inline std::string picture(std::string_view drawing) {
  using namespace picture_detail;
  if (drawing.starts_with('\n')) drawing.remove_prefix(1);
  std::string out;
  int n = 0;
  for (std::string row : rows_of(drawing)) {
    size_t bar = row.find('|');
    if (bar == std::string::npos && row.find_first_not_of(' ') == std::string::npos) continue;
    ++n;
    if (bar == std::string::npos || row.size() < bar + 2 || row.back() != '|') {
      ADD_FAILURE() << "picture row " << n << " is not between bars: " << row;
      continue;
    }
    row = row.substr(bar + 1, row.size() - bar - 2);
    if (cells(row) != static_cast<size_t>(kCols)) {
      ADD_FAILURE() << "picture row " << n << " has " << cells(row) << " cells: |" << row << "|";
    }
    if (!put_setting(row, "{ver}", kVersion, true) ||
        !put_setting(row, "{contact}", contact_address, false)) {
      ADD_FAILURE() << "picture row " << n << " has no room for the build setting: |" << row << "|";
    }
    out += (n > 1 ? "\n" : "") + row;
  }
  if (n != kRows) ADD_FAILURE() << "a picture of " << n << " rows, not " << kRows;
  return out;
}

// The same picture with one row (1-based) blank.
inline std::string with_blank_row(const std::string& pic, int row) {
  std::vector<std::string> rows = picture_detail::rows_of(pic);
  rows.at(static_cast<size_t>(row - 1)) = std::string(kCols, ' ');
  std::string out;
  for (const std::string& r : rows) out += (out.empty() ? "" : "\n") + r;
  return out;
}

// Compares two pictures; when they differ, shows both in full with their
// bars and marks the rows that differ.
inline ::testing::AssertionResult same_picture(const std::string& got, const std::string& want) {
  if (got == want) return ::testing::AssertionSuccess();
  using picture_detail::rows_of;
  std::vector<std::string> g = rows_of(got), w = rows_of(want);
  const size_t n = std::max(g.size(), w.size());
  auto row = [](const std::vector<std::string>& rows, size_t i) {
    return i < rows.size() ? rows[i] : std::string("(none)");
  };
  auto out = ::testing::AssertionFailure();
  out << "the rows marked * differ";
  for (const auto& [name, rows] : {std::pair{"got", &g}, std::pair{"want", &w}}) {
    out << "\n" << name << ":";
    for (size_t i = 0; i < n; ++i) {
      char mark = row(g, i) == row(w, i) ? ' ' : '*';
      out << "\n" << mark << (i + 1 < 10 ? " " : "") << i + 1 << " |" << row(*rows, i) << "|";
    }
  }
  return out;
}

// Whether the screen's glyphs are those of a picture.
inline ::testing::AssertionResult screen_is(const Screen& s, const std::string& want) {
  return same_picture(s.to_text(), want);
}

// One character per cell naming its colours, for colour pictures of a screen:
// '.' 11 on 1, 'C' 23 on 12 (the field cursor), 'R' 12 on 1, ' ' 7 on 0,
// '?' anything else.
inline std::string color_picture(const Screen& s, int first = 1, int last = kRows) {
  std::string out;
  for (int r = first; r <= last; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      const Cell& cell = s.at(r, c);
      char ch = '?';
      if (cell.fg == 11 && cell.bg == 1) ch = '.';
      if (cell.fg == 23 && cell.bg == 12) ch = 'C';
      if (cell.fg == 12 && cell.bg == 1) ch = 'R';
      if (cell.fg == 7 && cell.bg == 0) ch = ' ';
      out += ch;
    }
    if (r != last) out += '\n';
  }
  return out;
}

// Whether the screen's colours are those of a colour picture.
inline ::testing::AssertionResult colors_are(const Screen& s, const std::string& want) {
  return same_picture(color_picture(s), want);
}

}  // namespace vx::test
