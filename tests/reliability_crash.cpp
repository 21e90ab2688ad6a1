// A program on the real terminal backend that faults for real, so the tests
// see the crash handlers deal with a fault the processor raises, not only
// with a signal sent from outside. It shows a screen, waits for one key and
// then commits the fault named on its command line:
//   segv (null write), bus (touching a page past the end of a mapped file),
//   fpe (integer division by zero), abort (abort()), ill (undefined instruction),
//   stack (unbounded recursion, handled on the alternate stack).
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "backends/posix/posix_platform.h"
#include "console/console.h"

namespace {

volatile int g_zero = 0;
volatile int g_one = 1;
volatile int* volatile g_null = nullptr;

// The sanitizers would report these faults themselves and exit in their own
// way; the point is the processor's fault reaching our handler.
// Both operands unknown to the compiler: 1 / x alone would be folded into a
// comparison that cannot fault.
__attribute__((no_sanitize("undefined"))) int divide() {
  return g_one / g_zero;
}

__attribute__((no_sanitize("undefined"))) void null_write() {
  *g_null = 1;
}

__attribute__((noinline)) int recurse(int depth) {
  volatile char pad[1024];
  pad[0] = static_cast<char>(depth);
  if (g_one == 0) return 0;            // never: the stack runs out first
  return recurse(depth + 1) + pad[0];  // not a tail call
}

void bus_error() {
  int fd = memfd_create("empty", MFD_CLOEXEC);
  if (fd < 0) return;
  // A mapping of an empty file: touching it is past the file's end.
  void* p = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) return;
  static_cast<volatile char*>(p)[0] = 1;
}

// An instruction the processor does not define, for SIGILL: __builtin_trap()
// is one only on some CPUs (on ARM64, POWER and RISC-V it is a breakpoint).
void illegal_instruction() {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("ud2");
#elif defined(__aarch64__) || defined(__arm__)
  asm volatile("udf #0");
#elif defined(__riscv)
  asm volatile("unimp");
#elif defined(__powerpc__) || defined(__s390x__)
  asm volatile(".long 0");  // opcode 0 is undefined there
#else
  __builtin_trap();
#endif
}

void fault(const std::string& kind) {
  if (kind == "segv") null_write();
  if (kind == "bus") bus_error();
  if (kind == "fpe") std::printf("%d", divide());
  if (kind == "abort") std::abort();
  if (kind == "ill") illegal_instruction();
  if (kind == "stack") std::printf("%d", recurse(0));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || !vx::PosixPlatform::is_terminal(STDIN_FILENO, STDOUT_FILENO)) {
    std::fputs("usage: reliability_crash segv|bus|fpe|abort|ill|stack (on a terminal)\n", stderr);
    return 2;
  }
  vx::PosixPlatform terminal(STDIN_FILENO, STDOUT_FILENO);
  vx::Console con(terminal);
  con.set_color(11, 1);
  con.clear_screen();
  con.put_line(std::string("ready to fault: ") + argv[1]);
  while (!con.poll_key()) {
  }
  fault(argv[1]);
  return 3;  // the fault did not happen
}
