// A small program on the real terminal backend, for the end-to-end tests of
// the console: it shows each key it reads, rings the bell on "b", and ends on
// F10 through a key trap.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "backends/posix/posix_platform.h"
#include "console/console.h"
#include "console/transfer.h"

namespace {

enum : vx::PointId { START = 1, END };

std::string describe(vx::KeyPress k) {
  if (k.is_extended()) return "key 0 " + std::to_string(k.scan) + "   ";
  return "key " + std::to_string(k.ch) + "     ";
}

}  // namespace

int main() {
  if (!vx::PosixPlatform::is_terminal(STDIN_FILENO, STDOUT_FILENO)) {
    std::fputs("console_demo: needs a terminal\n", stderr);
    return 1;
  }
  vx::PosixPlatform terminal(STDIN_FILENO, STDOUT_FILENO);
  vx::Console con(terminal);
  vx::run_points(START, [&](vx::PointId point) -> std::optional<vx::PointId> {
    if (point == START) {
      con.set_color(11, 1);
      con.clear_screen();
      con.put_line("console demo");
      con.set_color(30, 4);  // blinking yellow on red
      con.put_text("alert");
      con.set_color(11, 1);
      con.key_trap_on(10);
      con.set_key_trap_target(10, END);
      int count = 0;
      while (true) {
        auto k = con.poll_key();
        if (!k) continue;
        ++count;
        con.move_cursor(3, 1);
        con.put_text(describe(*k));
        con.move_cursor(4, 1);
        con.put_text("count " + std::to_string(count));
        if (k->ch == 'b') con.beep();
        if (k->ch == 'T') {
          con.move_cursor(5, 1);
          con.put_text(std::string(1, '\x07') + "typed");  // a bell inside text
        }
      }
    }
    con.key_trap_off(10);
    con.set_color(7, 0);
    con.clear_screen();
    con.end_program();
    return std::nullopt;
  });
  return con.exit_status();
}
