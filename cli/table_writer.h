// Writes the rows of a table, one at a time, as aligned text, CSV or JSON,
// through a buffer of bounded size: the memory used does not grow with the
// number of rows.
#pragma once

#include <array>
#include <ostream>
#include <string>

#include "cli/arguments.h"

namespace vx::cli {

// What the output stream does with "\n": passes it on, or turns it into
// "\r\n" itself (a Windows stream in text mode).
enum class StreamNewlines { AS_WRITTEN, ADDS_CR };

class TableWriter {
 public:
  // `widest` holds, per column, the value of greatest magnitude it will show
  // (for the aligned text), `negative` whether any of them may be negative.
  TableWriter(std::ostream& out, OutputForm form, StreamNewlines newlines, bool speed_in_kmh,
              const std::array<double, 5>& widest, const std::array<bool, 5>& negative);

  void header();
  void row(const std::array<double, 5>& values);
  // False when the output could not be written.
  bool finish();
  // False once a write has failed: the rest of the table is not worth solving.
  bool good() const { return out_.good(); }

 private:
  void flush_if_full();

  std::ostream& out_;
  OutputForm form_;
  std::string_view record_end_;
  std::array<std::string, 5> names_;
  std::array<std::size_t, 5> widths_{};
  std::string buffer_;
  // The last text of each column of the aligned form: most columns keep
  // their value from one row to the next.
  std::array<double, 5> last_value_{};
  std::array<std::string, 5> last_text_;
  bool first_row_ = true;
};

// The decimals of each column in the aligned text, by Quantity: those of the
// screen's result lines.
inline constexpr std::array<int, 5> kReadingDecimals = {2, 0, 1, 1, 3};

}  // namespace vx::cli
