// Writes the answers, one row at a time: a single answer alone, or a table
// as aligned text, CSV, TSV or JSON, through a buffer of bounded size, so
// that the memory used does not grow with the number of rows.
#pragma once

#include <cstddef>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vx::cli {

// What the output stream does with "\n": passes it on, or turns it into
// "\r\n" itself (a Windows stream in text mode).
enum class StreamNewlines { AS_WRITTEN, ADDS_CR };

enum class OutputForm {
  VALUE,  // the answer alone
  TEXT,   // an aligned table for reading
  CSV,
  TSV,
  JSON,
};

struct OutputOptions {
  OutputForm form = OutputForm::VALUE;
  bool header = true;
  bool crlf = false;   // CSV and TSV lines end in CRLF
  bool round = false;  // solved values as the screen rounds them, in every form
};

// A column of the table.
struct Column {
  std::string name;
  // Solved: the aligned text rounds its values to `decimals` places and is
  // as wide as the text of `widest` (the value of greatest magnitude it will
  // show), with a place for a sign if `negative`.
  bool solved = false;
  int decimals = 0;
  double widest = 0;
  bool negative = false;
  // Not solved: the aligned text shows each cell's text, the widest
  // `width` long. A text column (a tyre size) is text in every form.
  std::size_t width = 0;
  bool is_text = false;
};

// A cell: the value, and the text the aligned form shows (the value as
// given) for a column not solved, or the text of a text column.
struct Cell {
  double value = 0;
  std::string_view text;
};

class TableWriter {
 public:
  // `answer` is the column that a single answer (OutputForm::VALUE) shows;
  // JSON rows carry "solved" with `solved` unless it is empty. With a
  // `json_key`, the JSON array is written as that member of an object whose
  // braces the caller writes ("{" before the first, "}" after the last).
  TableWriter(std::ostream& out, const OutputOptions& options, StreamNewlines newlines,
              std::vector<Column> columns, std::size_t answer = 0, std::string solved = "",
              std::string json_key = "");

  void row(std::span<const Cell> cells);
  // Ends the table (JSON's "]"); false when the output could not be written.
  bool finish();
  // False once a write has failed: the rest of the table is not worth solving.
  bool good() const { return out_.good(); }

 private:
  void head();
  void number(double value, const Column& column, std::size_t k);
  const std::string& rounded(double value, const Column& column, std::size_t k);
  void flush_if_full();

  std::ostream& out_;
  OutputOptions options_;
  std::string_view record_end_;
  std::vector<Column> columns_;
  std::size_t answer_;
  std::string solved_;
  std::string json_key_;
  std::vector<std::size_t> widths_;
  std::string buffer_;
  // The last text of each solved column of the aligned form: many keep their
  // value from one row to the next.
  std::vector<double> last_value_;
  std::vector<std::string> last_text_;
  bool first_row_ = true;
};

// Writes the buffer's bytes; false when they could not be written.
bool write_out(std::ostream& out, const std::string& text);

}  // namespace vx::cli
