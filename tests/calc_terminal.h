// What the calculator looks like from a terminal, for the end-to-end tests:
// the bytes of its keys, where its fields open, the screen model a run of keys
// leads to, and a cell-by-cell comparison of a terminal with that model.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <string>
#include <string_view>
#include <vector>

#include "backends/vt/terminal_traits.h"
#include "console/key.h"
#include "console/screen.h"
#include "tests/harness/pty_session.h"

namespace vx::test {

// The colours the program draws with under the sessions' TERM=xterm-256color.
inline constexpr ColorForm kSessionColors = ColorForm::CUBE256;

// Function keys as xterm sends them.
inline constexpr std::string_view kF1Bytes = "\x1bOP";
inline constexpr std::string_view kF5Bytes = "\x1b[15~";
inline constexpr std::string_view kF10Bytes = "\x1b[21~";
// Ctrl+K, which ends the exit screen's one-second pause at once.
inline constexpr std::string_view kCtrlKBytes = "\x0b";

// On the exit screen: Ctrl+K to skip the pause, a key once the prompt is up,
// and a clean end: exit status 0, the alternate screen left, the cursor
// shown.
void leave_exit_screen(PtySession& s);
// From a screen where the traps are armed: F10, then leave_exit_screen.
void end_normally(PtySession& s);

// The termios of a pseudo-terminal nobody has touched: what the program
// finds when it starts.
struct termios fresh_termios();

// The field on the given row is open: its cursor cell blinks on red.
bool in_field(const PtySession& s, int row);
// The main screen waits in the axle field.
bool in_first_field(const PtySession& s);
// The first child of a process (the program a launcher runs), or 0.
pid_t child_of(pid_t parent);
// n cells of row r from column c, as UTF-8.
std::string text_at(const PtySession& s, int r, int c, int n);

// The keys the terminal backend makes of these chunks of bytes, each chunk a
// little after the one before (well inside the Escape wait).
std::vector<KeyPress> decode(const std::vector<std::string>& chunks);
// The calculator's screen model once it has read these keys one at a time.
Screen model_after(const std::vector<KeyPress>& keys);

}  // namespace vx::test
