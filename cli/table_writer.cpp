// The single answer and the four table forms.
#include "cli/table_writer.h"

#include <algorithm>
#include <charconv>

#include "cli/number_texts.h"

namespace vx::cli {
namespace {

// Renders rows of five numbers into a text buffer and hands it to the stream in large pieces. The
// constructor settles names, line ends and widths, so header() comes once before the row() calls
// and finish() once after them. The flag for the first row steers both the JSON commas and the
// reuse of aligned text. The VALUE form adds nothing here.
constexpr std::size_t kBufferLimit = 64 * 1024;

void append_shortest(std::string& buffer, double value) {
  char buf[32];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value);
  buffer.append(buf, r.ptr);
}

// RFC 4180: a field with a comma, a quote or a line end is quoted, and a
// quote inside doubled.
void append_csv_text(std::string& buffer, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    buffer += text;
    return;
  }
  buffer += '"';
  for (char c : text) {
    if (c == '"') buffer += '"';
    buffer += c;
  }
  buffer += '"';
}

void append_json_text(std::string& buffer, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  buffer += '"';
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      buffer += '\\';
      buffer += c;
    } else if (u < 0x20) {
      buffer += "\\u00";
      buffer += kHex[u >> 4];
      buffer += kHex[u & 15];
    } else {
      buffer += c;
    }
  }
  buffer += '"';
}

}  // namespace

bool write_out(std::ostream& out, const std::string& text) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.flush();
  return out.good();
}

TableWriter::TableWriter(std::ostream& out, const OutputOptions& options, StreamNewlines newlines,
                         std::vector<Column> columns, std::size_t answer, std::string solved,
                         std::string json_key)
    : out_(out),
      options_(options),
      columns_(std::move(columns)),
      answer_(answer),
      solved_(std::move(solved)),
      json_key_(std::move(json_key)),
      last_value_(columns_.size()),
      last_text_(columns_.size()) {
  // RFC 4180 ends records with CRLF, on request; where the stream adds the
  // CR itself, "\n" is already CRLF.
  const bool separated = options.form == OutputForm::CSV || options.form == OutputForm::TSV;
  record_end_ = separated && options.crlf && newlines == StreamNewlines::AS_WRITTEN ? "\r\n" : "\n";
  for (const Column& c : columns_) {
    const std::size_t value_width =
        c.solved ? reading_text(c.widest, c.decimals).size() + (c.negative ? 1 : 0) : c.width;
    widths_.push_back(std::max(options.header ? c.name.size() : 1, value_width));
  }
  buffer_.reserve(kBufferLimit + 256);
}

void TableWriter::head() {
  switch (options_.form) {
    case OutputForm::VALUE:
      break;
    case OutputForm::TEXT:
      if (!options_.header) break;
      for (std::size_t k = 0; k < columns_.size(); ++k) {
        if (k > 0) buffer_ += "  ";
        buffer_.append(widths_[k] - columns_[k].name.size(), ' ');
        buffer_ += columns_[k].name;
      }
      buffer_ += record_end_;
      break;
    case OutputForm::CSV:
    case OutputForm::TSV:
      if (!options_.header) break;
      for (std::size_t k = 0; k < columns_.size(); ++k) {
        if (k > 0) buffer_ += options_.form == OutputForm::CSV ? ',' : '\t';
        buffer_ += columns_[k].name;
      }
      buffer_ += record_end_;
      break;
    case OutputForm::JSON:
      if (!json_key_.empty()) append_json_text(buffer_, json_key_), buffer_ += ": ";
      buffer_ += "[";
      break;
  }
}

// A number in the CSV, TSV, JSON and single forms: in full, or rounded on
// request when solved.
void TableWriter::number(double value, const Column& column, std::size_t k) {
  if (!(options_.round && column.solved)) {
    append_shortest(buffer_, value);
    return;
  }
  buffer_ += rounded(value, column, k);
}

// A solved value rounded for showing, kept for the next row: many columns
// keep their value from one row to the next.
const std::string& TableWriter::rounded(double value, const Column& column, std::size_t k) {
  if (first_row_ || value != last_value_[k] || last_text_[k].empty()) {
    last_value_[k] = value;
    last_text_[k] = reading_text(value, column.decimals);
  }
  return last_text_[k];
}

void TableWriter::row(std::span<const Cell> cells) {
  if (first_row_) head();
  switch (options_.form) {
    case OutputForm::VALUE:
      number(cells[answer_].value, columns_[answer_], answer_);
      buffer_ += '\n';
      break;
    case OutputForm::TEXT:
      for (std::size_t k = 0; k < columns_.size(); ++k) {
        const Column& c = columns_[k];
        std::string_view text = cells[k].text;
        if (c.solved) {
          text = rounded(cells[k].value, c, k);
        }
        if (k > 0) buffer_ += "  ";
        if (text.size() < widths_[k]) buffer_.append(widths_[k] - text.size(), ' ');
        buffer_ += text;
      }
      buffer_ += record_end_;
      break;
    case OutputForm::CSV:
    case OutputForm::TSV: {
      const char separator = options_.form == OutputForm::CSV ? ',' : '\t';
      for (std::size_t k = 0; k < columns_.size(); ++k) {
        if (k > 0) buffer_ += separator;
        if (!columns_[k].is_text) {
          number(cells[k].value, columns_[k], k);
        } else if (separator == ',') {
          append_csv_text(buffer_, cells[k].text);
        } else {
          buffer_ += cells[k].text;
        }
      }
      buffer_ += record_end_;
      break;
    }
    case OutputForm::JSON:
      buffer_ += first_row_ ? "\n  {" : ",\n  {";
      for (std::size_t k = 0; k < columns_.size(); ++k) {
        if (k > 0) buffer_ += ", ";
        append_json_text(buffer_, columns_[k].name);
        buffer_ += ": ";
        if (columns_[k].is_text) {
          append_json_text(buffer_, cells[k].text);
        } else {
          number(cells[k].value, columns_[k], k);
        }
      }
      if (!solved_.empty()) {
        buffer_ += ", \"solved\": ";
        append_json_text(buffer_, solved_);
      }
      buffer_ += "}";
      break;
  }
  first_row_ = false;
  flush_if_full();
}

bool TableWriter::finish() {
  if (first_row_) head();
  if (options_.form == OutputForm::JSON) {
    buffer_ += first_row_ ? "]" : "\n]";
    if (json_key_.empty()) buffer_ += "\n";
  }
  const bool written = write_out(out_, buffer_);
  buffer_.clear();
  return written;
}

void TableWriter::flush_if_full() {
  if (buffer_.size() < kBufferLimit) return;
  out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  buffer_.clear();
}

}  // namespace vx::cli
