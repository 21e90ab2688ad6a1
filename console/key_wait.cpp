// Waiting for a key at event points.
#include "console/key_wait.h"

namespace vx {

KeyPress wait_for_key(Console& con) {
  // poll_key blocks in the platform when nothing is at hand, so this loop
  // turns only when something has happened; a trap that fell due in the
  // wait fires at the next poll's event point.
  while (true) {
    if (std::optional<KeyPress> k = con.poll_key()) return *k;
  }
}

}  // namespace vx
