// Entry of one double in place on the screen: its number text is edited with
// the line editor and converted back, and a text that does not convert is
// refused with the bell and edited again.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"

namespace vx {

// One call of the field; construct it on the caller's value and run it:
//
//   NumericField(con, value, max_length).run();
//
// The field stands at the cursor's row and column at entry. Each pass shows
// number_text(value) there and lets FieldEditor edit it with max_length. An
// empty result leaves `value` as it was. A result that parse_number refuses
// leaves `value` as it was, sounds the bell, and opens the field again at the
// same place on the unchanged value; a pass that comes back empty after such a
// refusal opens it once more, without a bell. Otherwise `value` becomes the
// converted number and run() returns.
//
// `value` is written only by a conversion that succeeds, in one go, so a trap
// that takes control away at any event point leaves it whole: old or new.
// On return the edited text stands at the field's place in colours 11 on 1,
// with the cursor just after it.
class NumericField {
 public:
  NumericField(Console& con, double& value, int16_t max_length);

  void run();

  // Whether the last conversion failed. It changes only at a conversion, and
  // the field opens again as long as it is set.
  bool failed() const { return failed_; }

 private:
  void pass();
  void convert();

  Console& con_;
  double& value_;
  const int16_t max_length_;
  int16_t row_ = 1;
  int16_t col_ = 1;
  std::string text_;
  bool failed_ = false;
};

}  // namespace vx
