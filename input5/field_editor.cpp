// The line editor: entry, the first-key rule, the key loop with one handler
// per key, and the finish.
#include "input5/field_editor.h"

#include <algorithm>

#include "console/key_wait.h"

namespace vx {

namespace {

// Written after a cell to step back onto it: one cell left, nothing drawn.
constexpr std::string_view kStepLeft = "\x1d";

bool is_enter(KeyPress k) {
  return !k.is_extended() && k.ch == kEnter;
}

}  // namespace

FieldEditor::FieldEditor(Console& con, std::string& text, int16_t max_length)
    : con_(con), text_(text), max_length_(max_length) {}

void FieldEditor::run() {
  enter();
  if (!is_enter(key_)) {
    take_first_key();
    // The first key, or "0" in its place, goes through the loop once more as
    // an ordinary character: it overtypes the one character it just became.
    while (!is_enter(key_)) {
      clear_cursor_cell();
      act(key_);
      show_cursor_cell();
      key_ = wait_for_key(con_);
    }
  }
  finish();
}

void FieldEditor::enter() {
  start_col_ = static_cast<int16_t>(con_.cursor_col());
  mode_ = EditMode::OVERTYPE;
  pos_ = 1;
  con_.put_text(text_);  // still in the caller's colours
  con_.set_color(kNormalFg, kNormalBg);
  con_.move_cursor(std::nullopt, start_col_);
  show_cursor_cell();
  key_ = wait_for_key(con_);
}

void FieldEditor::take_first_key() {
  // A trap due by now takes control before the given text is replaced.
  con_.event_point();
  if (!key_.is_extended() && ((key_.ch >= '0' && key_.ch <= '9') || key_.ch == '.')) {
    text_ = key_.text();
  } else {
    key_ = KeyPress::character('0');
    text_ = "0";
  }
  con_.move_cursor(std::nullopt, start_col_);
  con_.put_text(text_);
  con_.set_color(kNormalFg, kNormalBg);
  // Blanks up to the field's last cell only; a longer given text keeps its
  // tail on screen.
  con_.put_text(std::string(std::max(0, max_length_ - length() + 1), ' '));
  show_cursor_cell();
}

void FieldEditor::act(KeyPress k) {
  // The step's own event point, also for keys that write nothing.
  con_.event_point();
  if (k.is_extended()) {
    switch (k.scan) {
      case scan::kRight:
        return on_right();
      case scan::kLeft:
        return on_left();
      case scan::kDelete:
        return on_delete();
      case scan::kInsert:
        return on_insert();
      default:
        return;  // Home, End, Up, Down, untrapped function keys: no effect
    }
  }
  if (k.ch == kBackspace) return on_backspace();
  on_character(static_cast<char>(k.ch));
}

// The handlers write first and change the text last, so that a trap at one of
// their writes leaves the text as the step before left it.

void FieldEditor::on_right() {
  if (pos_ <= length()) ++pos_;
}

void FieldEditor::on_left() {
  if (pos_ > 1) --pos_;
}

void FieldEditor::on_delete() {
  if (pos_ > length()) return;
  std::string edited = text_;
  edited.erase(pos_ - 1, 1);
  // The rest moves one cell left; the blank covers the old last cell.
  con_.put_text(edited.substr(pos_ - 1) + ' ');
  text_ = std::move(edited);
}

void FieldEditor::on_insert() {
  mode_ = mode_ == EditMode::OVERTYPE ? EditMode::INSERT : EditMode::OVERTYPE;
}

void FieldEditor::on_backspace() {
  if (pos_ <= 1) return;
  // Step back on its own: joined to the rest, the longer text could take a
  // line end in the last column.
  con_.put_text(kStepLeft);
  con_.put_text(text_.substr(pos_ - 1) + ' ');
  text_.erase(pos_ - 2, 1);
  --pos_;
}

void FieldEditor::on_character(char c) {
  const std::string_view echo(&c, 1);
  if (mode_ == EditMode::OVERTYPE) {
    if (pos_ <= length()) {
      con_.put_text(echo);
      text_[pos_ - 1] = c;
    } else if (length() < max_length_) {
      con_.put_text(echo);
      text_ += c;
    } else {
      con_.beep();
      return;
    }
  } else {
    if (length() >= max_length_) {
      con_.beep();
      return;
    }
    std::string edited = text_;
    edited.insert(edited.begin() + (pos_ - 1), c);
    // The rest moves one cell right.
    con_.put_text(std::string_view(edited).substr(pos_ - 1));
    text_ = std::move(edited);
  }
  ++pos_;
}

void FieldEditor::finish() {
  con_.move_cursor(std::nullopt, start_col_);
  con_.put_text(text_);
}

void FieldEditor::show_cursor_cell() {
  con_.set_color(kCursorFg, kCursorBg);
  con_.move_cursor(std::nullopt, start_col_ + pos_ - 1);
  con_.put_text(cell_text());
  con_.put_text(kStepLeft);
  con_.set_color(kNormalFg, kNormalBg);
}

void FieldEditor::clear_cursor_cell() {
  con_.put_text(cell_text());
  con_.put_text(kStepLeft);
}

std::string_view FieldEditor::cell_text() const {
  if (pos_ > length()) return " ";
  return std::string_view(text_).substr(pos_ - 1, 1);
}

}  // namespace vx
