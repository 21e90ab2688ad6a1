// The single-line editor: one text edited in place on the screen, from the
// cursor's column, with overtype and insert modes, until Enter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/key.h"

namespace vx {

enum class EditMode : int16_t { INSERT = 1, OVERTYPE = 2 };

// One call of the editor; construct it on the caller's text and run it:
//
//   FieldEditor(con, text, max_length).run();
//
// run() returns only after Enter has been read. `text` is changed in place as
// the editing goes on, so when a trap takes control away at an event point it
// holds what the last finished step left in it.
//
// The field starts at the cursor's column at entry and stays on the cursor's
// row. The text given may have any length. The first key decides its fate:
// Enter keeps it as given; a digit or a period starts a new text with that
// character; any other key, extended keys included, starts the text "0".
// From then on the text holds at most max_length characters (max_length at
// least 1), so the field takes max_length + 1 cells: one per character and one
// for the cursor after the last. The caller places the field so that these
// cells, and the text given, fit on the row.
//
// Keys after the first: Left and Right move; Delete removes the character at
// the cursor, Backspace the one before it; Insert switches the mode; other
// extended keys are ignored. Every other character is stored as it is, without
// any filter, and echoed through put_text. A character that does not fit
// sounds the bell and changes nothing; nothing else makes a sound.
//
// Screen: the cell at the editing position is drawn in colours 23 on 12
// (blinking white on red), everything else in 11 on 1. On return the text
// stands at the start column in 11 on 1 with the cursor just after it and the
// colours 11 on 1 set. If the editing position was just after the last
// character, that cell still shows the cursor colours, with a blank, until the
// caller writes over it. When the first key is not Enter only the first
// max_length + 1 cells of the given text are written over: the tail of a
// longer text stays on screen.
class FieldEditor {
 public:
  FieldEditor(Console& con, std::string& text, int16_t max_length);

  void run();

  // The editing position, 1-based: 1 to length + 1; length + 1 is just after
  // the last character. Its cell is column start_col() + pos() - 1.
  int16_t pos() const { return pos_; }
  EditMode mode() const { return mode_; }
  int16_t start_col() const { return start_col_; }

  static constexpr int kNormalFg = 11;
  static constexpr int kNormalBg = 1;
  static constexpr int kCursorFg = 23;
  static constexpr int kCursorBg = 12;

 private:
  void enter();
  void take_first_key();
  void act(KeyPress k);
  void finish();

  void on_right();
  void on_left();
  void on_delete();
  void on_insert();
  void on_backspace();
  void on_character(char c);

  void show_cursor_cell();
  void clear_cursor_cell();
  // The character shown in the cell of pos: a blank just after the text.
  std::string_view cell_text() const;
  int length() const { return static_cast<int>(text_.size()); }

  Console& con_;
  std::string& text_;
  const int16_t max_length_;
  int16_t start_col_ = 1;
  int16_t pos_ = 1;
  EditMode mode_ = EditMode::OVERTYPE;
  KeyPress key_{};
};

}  // namespace vx
