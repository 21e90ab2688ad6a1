// put_number: the one number text form that writes to the console.
#include "console/put_number.h"

#include "console/numbers/number_format.h"

namespace vx {

void put_number(Console& con, double value) {
  con.put_text(number_text(value) + " ");
}

}  // namespace vx
