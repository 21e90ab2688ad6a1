// Compiled with the build's flags and never linked: a read of a length known
// only when it runs, into a buffer of known size, which _FORTIFY_SOURCE turns
// into a call of __read_chk. The hardening test looks for that call, since
// the program's own calls are all proven safe when compiled and so show
// nothing.
#include <unistd.h>

ssize_t vx_fortify_probe(int fd, size_t n) {
  char buffer[16];
  return read(fd, buffer, n);
}
