// The single answer and the three table forms.
#include "cli/table_writer.h"

#include <algorithm>

#include "cli/number_texts.h"

namespace vx::cli {
namespace {

constexpr std::size_t kBufferLimit = 64 * 1024;

}  // namespace

TableWriter::TableWriter(std::ostream& out, OutputForm form, StreamNewlines newlines,
                         std::vector<Column> columns, std::size_t answer)
    : out_(out),
      form_(form),
      columns_(std::move(columns)),
      answer_(answer),
      last_value_(columns_.size()),
      last_text_(columns_.size()) {
  // RFC 4180 ends records with CRLF; the other forms end lines as the
  // platform does.
  record_end_ = form == OutputForm::CSV && newlines == StreamNewlines::AS_WRITTEN ? "\r\n" : "\n";
  for (const Column& c : columns_) {
    const std::size_t value_width =
        reading_text(c.widest, c.decimals).size() + (c.negative ? 1 : 0);
    widths_.push_back(std::max(c.name.size(), value_width));
  }
  buffer_.reserve(kBufferLimit + 256);
}

void TableWriter::row(std::span<const double> values) {
  switch (form_) {
    case OutputForm::VALUE:
      buffer_ += shortest_text(values[answer_]);
      buffer_ += '\n';
      break;
    case OutputForm::TEXT:
      if (first_row_) {
        for (std::size_t k = 0; k < columns_.size(); ++k) {
          if (k > 0) buffer_ += "  ";
          buffer_.append(widths_[k] - columns_[k].name.size(), ' ');
          buffer_ += columns_[k].name;
        }
        buffer_ += record_end_;
      }
      text_row(values);
      break;
    case OutputForm::CSV:
      if (first_row_) {
        for (std::size_t k = 0; k < columns_.size(); ++k) {
          buffer_ += (k > 0 ? "," : "") + columns_[k].name;
        }
        buffer_ += record_end_;
      }
      for (std::size_t k = 0; k < columns_.size(); ++k) {
        if (k > 0) buffer_ += ',';
        buffer_ += shortest_text(values[k]);
      }
      buffer_ += record_end_;
      break;
    case OutputForm::JSON:
      buffer_ += first_row_ ? "[\n  {" : ",\n  {";
      for (std::size_t k = 0; k < columns_.size(); ++k) {
        buffer_ += (k > 0 ? ", \"" : "\"") + columns_[k].name + "\": ";
        buffer_ += shortest_text(values[k]);
      }
      buffer_ += "}";
      break;
  }
  first_row_ = false;
  flush_if_full();
}

void TableWriter::text_row(std::span<const double> values) {
  for (std::size_t k = 0; k < columns_.size(); ++k) {
    if (first_row_ || values[k] != last_value_[k]) {
      last_value_[k] = values[k];
      last_text_[k] = reading_text(values[k], columns_[k].decimals);
    }
    const std::string& text = last_text_[k];
    if (k > 0) buffer_ += "  ";
    if (text.size() < widths_[k]) buffer_.append(widths_[k] - text.size(), ' ');
    buffer_ += text;
  }
  buffer_ += record_end_;
}

bool TableWriter::finish() {
  if (form_ == OutputForm::JSON) buffer_ += first_row_ ? "[]\n" : "\n]\n";
  out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  buffer_.clear();
  out_.flush();
  return out_.good();
}

void TableWriter::flush_if_full() {
  if (buffer_.size() < kBufferLimit) return;
  out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  buffer_.clear();
}

}  // namespace vx::cli
