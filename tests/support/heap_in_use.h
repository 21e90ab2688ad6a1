// The bytes of heap the program has in use, for tests that check that
// nothing grows however long a run goes.
#pragma once

#include <cstddef>

namespace vx::test {

// Exact, but not cheap: call it at the points compared, not on every step.
size_t heap_in_use();

}  // namespace vx::test
