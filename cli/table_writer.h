// Writes the answers, one row at a time: a single answer alone, or a table
// as aligned text, CSV or JSON, through a buffer of bounded size, so that
// the memory used does not grow with the number of rows.
#pragma once

#include <cstddef>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "cli/arguments.h"

namespace vx::cli {

// What the output stream does with "\n": passes it on, or turns it into
// "\r\n" itself (a Windows stream in text mode).
enum class StreamNewlines { AS_WRITTEN, ADDS_CR };

// A column of the table. The aligned text rounds its values to `decimals`
// places and is as wide as the text of `widest` (the value of greatest
// magnitude it will show), with a place for a sign if `negative` (any of
// its values may be negative).
struct Column {
  std::string name;
  int decimals = 0;
  double widest = 0;
  bool negative = false;
};

class TableWriter {
 public:
  // `answer` is the column that a single answer (OutputForm::VALUE) shows.
  TableWriter(std::ostream& out, OutputForm form, StreamNewlines newlines,
              std::vector<Column> columns, std::size_t answer);

  // A row: one value per column. The first row brings the table's head.
  void row(std::span<const double> values);
  // False when the output could not be written.
  bool finish();
  // False once a write has failed: the rest of the table is not worth solving.
  bool good() const { return out_.good(); }

 private:
  void text_row(std::span<const double> values);
  void flush_if_full();

  std::ostream& out_;
  OutputForm form_;
  std::string_view record_end_;
  std::vector<Column> columns_;
  std::size_t answer_;
  std::vector<std::size_t> widths_;
  std::string buffer_;
  // The last text of each column of the aligned form: most columns keep
  // their value from one row to the next.
  std::vector<double> last_value_;
  std::vector<std::string> last_text_;
  bool first_row_ = true;
};

}  // namespace vx::cli
