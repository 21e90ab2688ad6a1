// The screen's place in a window and the too-small notice.
#include "console/window_layout.h"

#include <string_view>

namespace vx {
namespace {

// Words of the paragraphs wrapped to `width` columns, at most max_lines.
std::vector<std::string> wrap_words(const std::vector<std::string>& paragraphs, int width,
                                    int max_lines);

}  // namespace

ScreenLayout layout_for(int window_rows, int window_cols) {
  if (window_cols < kCols || window_rows < kScrollRows) return {0, 0, 0};
  int drawn = window_rows == kScrollRows ? kScrollRows : kRows;
  return {drawn, (window_rows - drawn) / 2, (window_cols - kCols) / 2};
}

std::vector<std::string> too_small_notice_text(int window_rows, int window_cols) {
  // Short words, so that even a tiny window shows it readably. Keys read
  // during the exit screen's first second are dropped, hence "after".
  return {"Veltranox needs " + std::to_string(kCols) + "x" + std::to_string(kScrollRows) +
              " or more; this window is " + std::to_string(window_cols) + "x" +
              std::to_string(window_rows) + ".",
          "To quit: F10, then any key after a second."};
}

std::vector<std::string> too_small_notice(int window_rows, int window_cols) {
  return wrap_words(too_small_notice_text(window_rows, window_cols), window_cols, window_rows);
}

namespace {

std::vector<std::string> wrap_words(const std::vector<std::string>& paragraphs, int width,
                                    int max_lines) {
  std::vector<std::string> lines;
  if (width <= 0 || max_lines <= 0) return lines;
  const auto full = [&] { return static_cast<int>(lines.size()) >= max_lines; };
  for (const std::string& text : paragraphs) {
    std::string line;
    std::string_view rest = text;
    while (!rest.empty() && !full()) {
      size_t end = rest.find(' ');
      std::string_view word = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
      while (!word.empty() && !full()) {
        int room = width - static_cast<int>(line.size()) - (line.empty() ? 0 : 1);
        if (static_cast<int>(word.size()) <= room) {
          if (!line.empty()) line += ' ';
          line += word;
          word = {};
        } else if (!line.empty()) {
          lines.push_back(std::move(line));
          line.clear();
        } else {
          lines.emplace_back(word.substr(0, static_cast<size_t>(width)));
          word.remove_prefix(static_cast<size_t>(width));
        }
      }
    }
    if (!line.empty() && !full()) lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace
}  // namespace vx
