// The three table forms.
#include "cli/table_writer.h"

#include <algorithm>

#include "cli/number_texts.h"

namespace vx::cli {
namespace {

// Renders rows of five numbers into a text buffer and hands it to the stream in large pieces. The
// constructor settles names, line ends and widths, so header() comes once before the row() calls
// and finish() once after them. The flag for the first row steers both the JSON commas and the
// reuse of aligned text. The VALUE form adds nothing here.
constexpr std::size_t kBufferLimit = 64 * 1024;

}  // namespace

TableWriter::TableWriter(std::ostream& out, OutputForm form, StreamNewlines newlines,
                         bool speed_in_kmh, const std::array<double, 5>& widest,
                         const std::array<bool, 5>& negative)
    : out_(out),
      form_(form),
      names_{"axle", "rpm", speed_in_kmh ? "kmh" : "mph", "tire", "overdrive"} {
  // RFC 4180 ends records with CRLF; the other forms end lines as the
  // platform does.
  record_end_ = form == OutputForm::CSV && newlines == StreamNewlines::AS_WRITTEN ? "\r\n" : "\n";
  for (std::size_t k = 0; k < 5; ++k) {
    // The extra character is for a minus sign: 2246.3 with no decimals gives "2246", so rpm is 4
    // wide, or 5 if negative.
    const std::size_t value_width =
        reading_text(widest[k], kReadingDecimals[k]).size() + (negative[k] ? 1 : 0);
    widths_[k] = std::max(names_[k].size(), value_width);
  }
  // The limit is checked only after a whole row, so the buffer can pass it by up to a row.
  buffer_.reserve(kBufferLimit + 256);
}

void TableWriter::header() {
  switch (form_) {
    case OutputForm::TEXT:
      for (std::size_t k = 0; k < 5; ++k) {
        if (k > 0) buffer_ += "  ";
        buffer_.append(widths_[k] - names_[k].size(), ' ');
        buffer_ += names_[k];
      }
      buffer_ += record_end_;
      break;
    case OutputForm::CSV:
      for (std::size_t k = 0; k < 5; ++k) buffer_ += (k > 0 ? "," : "") + names_[k];
      buffer_ += record_end_;
      break;
    case OutputForm::JSON:
      buffer_ += "[";
      break;
    case OutputForm::VALUE:
      break;
  }
}

void TableWriter::row(const std::array<double, 5>& values) {
  switch (form_) {
    case OutputForm::TEXT:
      for (std::size_t k = 0; k < 5; ++k) {
        // Without the first-row test, a leading 0 would equal the initial last_value_ and show the
        // still empty text.
        if (first_row_ || values[k] != last_value_[k]) {
          last_value_[k] = values[k];
          last_text_[k] = reading_text(values[k], kReadingDecimals[k]);
        }
        const std::string& text = last_text_[k];
        if (k > 0) buffer_ += "  ";
        // The test keeps the unsigned subtraction from wrapping when a text is wider than its
        // column.
        if (text.size() < widths_[k]) buffer_.append(widths_[k] - text.size(), ' ');
        buffer_ += text;
      }
      buffer_ += record_end_;
      break;
    case OutputForm::CSV:
      for (std::size_t k = 0; k < 5; ++k) {
        if (k > 0) buffer_ += ',';
        buffer_ += shortest_text(values[k]);
      }
      buffer_ += record_end_;
      break;
    case OutputForm::JSON:
      // The comma goes before each later object, so no row needs to know whether it is the last.
      buffer_ += first_row_ ? "\n  {" : ",\n  {";
      for (std::size_t k = 0; k < 5; ++k) {
        buffer_ += (k > 0 ? ", \"" : "\"") + names_[k] + "\": ";
        buffer_ += shortest_text(values[k]);
      }
      buffer_ += "}";
      break;
    case OutputForm::VALUE:
      break;
  }
  first_row_ = false;
  flush_if_full();
}

bool TableWriter::finish() {
  // With no rows this closes the array as "[]".
  if (form_ == OutputForm::JSON) buffer_ += first_row_ ? "]\n" : "\n]\n";
  out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  buffer_.clear();
  // Flushing before the check lets a failure in the final write show in the result.
  out_.flush();
  return out_.good();
}

void TableWriter::flush_if_full() {
  if (buffer_.size() < kBufferLimit) return;
  out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  buffer_.clear();
}

}  // namespace vx::cli
