// The numeric field: passes of the line editor over a value's number text
// until the text converts or comes back empty.
#include "input5/numeric_field.h"

#include "console/numbers/number_format.h"
#include "console/numbers/number_parse.h"
#include "input5/field_editor.h"

namespace vx {

NumericField::NumericField(Console& con, double& value, int16_t max_length)
    : con_(con), value_(value), max_length_(max_length) {}

void NumericField::run() {
  failed_ = false;
  row_ = static_cast<int16_t>(con_.cursor_row());
  col_ = static_cast<int16_t>(con_.cursor_col());
  do {
    pass();
  } while (failed_);
}

void NumericField::pass() {
  con_.move_cursor(row_, col_);
  text_ = number_text(value_);
  FieldEditor(con_, text_, max_length_).run();
  // A trap due by now takes control before the value can change.
  con_.event_point();
  // An empty text keeps the value, and `failed` as it was: after a refused
  // text the field opens once more.
  if (text_.empty()) return;
  convert();
  if (failed_) con_.beep();
}

void NumericField::convert() {
  failed_ = false;
  // Only the conversion is guarded; a trap's Transfer passes through.
  try {
    value_ = parse_number(text_);
  } catch (const NumberError&) {
    failed_ = true;
  }
}

}  // namespace vx
