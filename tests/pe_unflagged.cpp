// A Windows program linked without ASLR and DEP (windows_suite.cmake): the
// fixture that shows the security flag check can tell.
int main() {
  return 0;
}
