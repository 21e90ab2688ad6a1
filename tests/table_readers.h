// Readers for the command line's tables as another program would read them:
// RFC 4180 CSV and JSON, strict enough that a malformed table fails.
#pragma once

#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vx::test {

// Records of fields separated by `separator`; every record must end in
// `end` (LF, or CRLF as RFC 4180 has it). Nothing on a fault.
inline std::optional<std::vector<std::vector<std::string>>> read_csv(const std::string& text,
                                                                     const std::string& end = "\n",
                                                                     char separator = ',') {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '"') {
      for (++i;; ++i) {
        if (i >= text.size()) return std::nullopt;
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            field += '"';
            ++i;
          } else {
            ++i;
            break;
          }
        } else {
          field += text[i];
        }
      }
    }
    while (i < text.size() && text[i] != separator && text[i] != '\r' && text[i] != '\n')
      field += text[i++];
    if (i >= text.size()) return std::nullopt;  // a record without its end
    if (text[i] == separator) {
      record.push_back(field);
      field.clear();
      ++i;
      continue;
    }
    if (text.compare(i, end.size(), end) != 0) return std::nullopt;
    record.push_back(field);
    field.clear();
    records.push_back(record);
    record.clear();
    i += end.size();
  }
  return records;
}

// An object's numbers by key, and its strings (such as "solved") beside them.
struct JsonObject : std::map<std::string, double> {
  std::map<std::string, std::string> texts;
};

// An array of objects whose values are numbers or strings, or an object of
// such arrays. Nothing on a fault.
class JsonReader {
 public:
  // The reader keeps only a reference, so the text must stay alive and unchanged until read()
  // returns.
  explicit JsonReader(const std::string& text) : t_(text) {}

  std::optional<std::vector<JsonObject>> read() {
    std::optional<std::vector<JsonObject>> rows = array();
    space();
    if (!rows || i_ != t_.size()) return std::nullopt;
    return rows;
  }

  // {"name": [...], ...}
  std::optional<std::map<std::string, std::vector<JsonObject>>> read_members() {
    std::map<std::string, std::vector<JsonObject>> members;
    if (!take('{')) return std::nullopt;
    do {
      std::optional<std::string> key = string();
      if (!key || !take(':')) return std::nullopt;
      std::optional<std::vector<JsonObject>> rows = array();
      if (!rows || !members.emplace(*key, *rows).second) return std::nullopt;
    } while (take(','));
    if (!take('}')) return std::nullopt;
    space();
    if (i_ != t_.size()) return std::nullopt;
    return members;
  }

 private:
  std::optional<std::vector<JsonObject>> array() {
    std::vector<JsonObject> rows;
    if (!take('[')) return std::nullopt;
    if (!take(']')) {
      do {
        std::optional<JsonObject> o = object();
        if (!o) return std::nullopt;
        rows.push_back(*o);
      } while (take(','));
      if (!take(']')) return std::nullopt;
    }
    return rows;
  }

  void space() {
    while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\n' || t_[i_] == '\r' || t_[i_] == '\t'))
      ++i_;
  }
  bool take(char c) {
    space();
    if (i_ < t_.size() && t_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  std::optional<std::string> string() {
    if (!take('"')) return std::nullopt;
    std::string s;
    while (i_ < t_.size() && t_[i_] != '"') {
      if (static_cast<unsigned char>(t_[i_]) < 0x20) return std::nullopt;
      if (t_[i_] == '\\') {
        // The escapes the writer uses: \" and \\ (and \u00XX for controls).
        if (++i_ >= t_.size() || (t_[i_] != '"' && t_[i_] != '\\')) return std::nullopt;
      }
      s += t_[i_++];
    }
    if (i_ >= t_.size()) return std::nullopt;
    ++i_;
    return s;
  }
  bool digits() {
    const std::size_t start = i_;
    while (i_ < t_.size() && std::isdigit(static_cast<unsigned char>(t_[i_]))) ++i_;
    return i_ > start;
  }
  // JSON's number grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
  std::optional<double> number() {
    space();
    const std::size_t start = i_;
    if (i_ < t_.size() && t_[i_] == '-') ++i_;
    if (i_ < t_.size() && t_[i_] == '0') {
      ++i_;
    } else if (!digits()) {
      return std::nullopt;
    }
    if (i_ < t_.size() && t_[i_] == '.' && (++i_, !digits())) return std::nullopt;
    if (i_ < t_.size() && (t_[i_] == 'e' || t_[i_] == 'E')) {
      ++i_;
      if (i_ < t_.size() && (t_[i_] == '+' || t_[i_] == '-')) ++i_;
      if (!digits()) return std::nullopt;
    }
    return std::strtod(t_.substr(start, i_ - start).c_str(), nullptr);
  }
  std::optional<JsonObject> object() {
    JsonObject o;
    if (!take('{')) return std::nullopt;
    do {
      std::optional<std::string> key = string();
      if (!key || !take(':')) return std::nullopt;
      space();
      if (i_ < t_.size() && t_[i_] == '"') {
        std::optional<std::string> text = string();
        if (!text || o.count(*key) || !o.texts.emplace(*key, *text).second) return std::nullopt;
        continue;
      }
      std::optional<double> v = number();
      if (!v || o.texts.count(*key) || !o.emplace(*key, *v).second) return std::nullopt;
    } while (take(','));
    if (!take('}')) return std::nullopt;
    return o;
  }

  const std::string& t_;
  std::size_t i_ = 0;
};

}  // namespace vx::test
