// The one way the program waits for a key: a poll, which begins with an event
// point, again and again until a key comes. A trap that falls due meanwhile
// takes control at one of those event points, so the wait never returns for
// it.
#pragma once

#include "console/console.h"
#include "console/key.h"

namespace vx {

KeyPress wait_for_key(Console& con);

}  // namespace vx
