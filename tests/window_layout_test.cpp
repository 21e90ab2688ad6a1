// The too-small notice wrapped in every window narrower than the screen: no
// line could have taken the word that starts the next one, a word wider than
// the window is cut into lines of its own, and the whole notice is there
// whenever the window has rows to spare.
#include "console/window_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vx {
namespace {

// The notice's two sentences, written out here.
std::vector<std::string> sentences(int rows, int cols) {
  return {"Veltranox needs 80x24 or more; this window is " + std::to_string(cols) + "x" +
              std::to_string(rows) + ".",
          "To quit: F10, then any key after a second."};
}

std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> words;
  size_t start = 0;
  while (start <= text.size()) {
    size_t blank = text.find(' ', start);
    if (blank == std::string::npos) blank = text.size();
    words.push_back(text.substr(start, blank - start));
    start = blank + 1;
  }
  return words;
}

std::string shown(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += "\n  |" + line + "|";
  return out;
}

// Reads the lines back against the sentences, word by word.
::testing::AssertionResult wrapped_well(const std::vector<std::string>& lines, int rows, int cols) {
  auto fail = [&](size_t line) {
    return ::testing::AssertionFailure() << "line " << line + 1 << " of" << shown(lines) << "\n";
  };
  const std::vector<std::string> paragraphs = sentences(rows, cols);
  size_t paragraph = 0;
  std::vector<std::string> words = words_of(paragraphs[0]);
  size_t next_word = 0;  // in words
  std::string rest;      // what is left of a word being cut
  const auto paragraph_done = [&] { return rest.empty() && next_word == words.size(); };

  if (static_cast<int>(lines.size()) > rows)
    return fail(lines.size() - 1) << "more lines than rows";
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty() || static_cast<int>(line.size()) > cols || line.front() == ' ' ||
        line.back() == ' ' || line.find("  ") != std::string::npos) {
      return fail(i) << "is empty, too long or has stray blanks";
    }
    const std::vector<std::string> tokens = words_of(line);
    for (size_t k = 0; k < tokens.size(); ++k) {
      if (rest.empty()) {
        if (next_word == words.size()) {
          if (k != 0) return fail(i) << "runs the next sentence on instead of starting a line";
          if (++paragraph == paragraphs.size()) return fail(i) << "holds more than the notice";
          words = words_of(paragraphs[paragraph]);
          next_word = 0;
        }
        rest = words[next_word++];
      }
      const std::string& t = tokens[k];
      if (t == rest) {
        rest.clear();
      } else if (tokens.size() == 1 && static_cast<int>(t.size()) == cols && rest.starts_with(t)) {
        rest.erase(0, t.size());  // a piece of a word wider than the window
      } else {
        return fail(i) << "has \"" << t << "\" where \"" << rest << "\" belongs";
      }
    }
    // The word that starts the next line, unless a new sentence starts it,
    // must not have fitted on this one.
    if (i + 1 < lines.size() && !(paragraph_done() && paragraph + 1 < paragraphs.size())) {
      const std::string first = words_of(lines[i + 1]).front();
      if (line.size() + 1 + first.size() <= static_cast<size_t>(cols)) {
        return fail(i) << "had room for \"" << first << "\", which starts the next line";
      }
    }
  }
  const bool whole = paragraph + 1 == paragraphs.size() && paragraph_done();
  if (!whole && static_cast<int>(lines.size()) < rows) {
    return ::testing::AssertionFailure()
           << "the notice stops short with rows to spare:" << shown(lines);
  }
  return ::testing::AssertionSuccess();
}

TEST(TooSmallNotice, EveryWidthWrapsAtWordsAndLosesNothing) {
  for (int cols = 1; cols < 80; ++cols) {
    for (int rows = 1; rows <= 30; ++rows) {
      ASSERT_TRUE(wrapped_well(too_small_notice(rows, cols), rows, cols))
          << "in a window of " << cols << "x" << rows;
    }
  }
}

}  // namespace
}  // namespace vx
