// The process-wide hold on the terminal: the saved modes, the one restore
// path that every way out of the program uses, and the signal handlers.
// restore() is async-signal-safe and idempotent, so the crash handlers can use
// it; everything else runs in the program's own thread.
#pragma once

#include <termios.h>
#include <csignal>

namespace vx::guard {

// Saves the terminal's modes. False if they cannot be read.
bool save(int in_fd, int out_fd);
// Raw mode, the alternate screen, the cursor hidden, autowrap off. Saved
// modes must exist. Safe to repeat, after a suspend or while engaged (after
// SIGSTOP and SIGCONT).
void engage();
// Back to the saved modes: colours reset, the screen cleared in the
// terminal's default colours with the cursor home (all a terminal without an
// alternate screen keeps), autowrap on, main screen, cursor shown, termios as
// saved (pending input discarded). Async-signal-safe;
// does nothing when not engaged. Gives up on the escape sequences when the
// terminal takes no output for a second.
void restore();

// Installs the handlers. Termination, suspend, resume and resize only set a
// flag and wake the descriptor returned by wake_fd(); crash signals restore
// the terminal and re-raise with the default action. Termination signals and
// SIGTSTP that were ignored when the program started are left ignored.
void install_handlers();
void remove_handlers();
int wake_fd();
// Empties the wake descriptor.
void drain_wake();

// The flags the handlers set; take_* clears what it returns.
bool termination_pending();
int take_termination();  // the signal number, or 0
bool take_resize();
bool take_suspend();
bool take_resume();

// Ends the process by the termination signal sig, with its default action,
// after restoring the terminal.
[[noreturn]] void die_by(int sig);

}  // namespace vx::guard
