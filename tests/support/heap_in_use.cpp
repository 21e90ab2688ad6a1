// Heap in use: glibc's allocator statistics, or a walk of the C runtime's
// heap on Windows.
#include "tests/support/heap_in_use.h"

#include <malloc.h>

namespace vx::test {

size_t heap_in_use() {
#ifdef _WIN32
  size_t used = 0;
  _HEAPINFO entry{};
  entry._pentry = nullptr;
  while (_heapwalk(&entry) == _HEAPOK) {
    if (entry._useflag == _USEDENTRY) used += entry._size;
  }
  return used;
#else
  return mallinfo2().uordblks;
#endif
}

}  // namespace vx::test
