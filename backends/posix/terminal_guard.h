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
// Raw mode, the alternate screen, the cursor hidden, autowrap off, bracketed
// paste on. Saved modes must exist. Safe to repeat, after a suspend or while
// engaged (after SIGSTOP and SIGCONT).
void engage();
// Back to the saved modes: colours reset, the screen cleared in the
// terminal's default colours with the cursor home (all a terminal without an
// alternate screen keeps), autowrap on, bracketed paste off, main screen,
// cursor shown, termios as saved (pending input discarded).
// Async-signal-safe; does nothing when not engaged. Gives up on the escape
// sequences when the terminal takes no output for a second.
void restore();

// Installs the handlers for every signal whose default action ends the
// process (but SIGKILL), and for suspend, resume and resize. Termination,
// suspend, resume and resize only set a flag and wake the descriptor returned
// by wake_fd(); crash signals (faults, and those that dump core for a fault
// such as SIGSYS or SIGXCPU) restore the terminal and re-raise with the
// default action. Signals that were ignored when the program started are
// left ignored.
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

// For the normal end, before restore(): blocks the signals the terminal
// sends for keys (SIGINT, SIGQUIT, SIGTSTP) for the rest of the process. Once
// the saved modes are back, ISIG is on again and a Ctrl+C typed in that
// instant would otherwise kill (or Ctrl+Z stop) a program that is ending
// with status 0; blocked, such a signal is lost when the process exits.
void hold_key_signals();

// Raises sig with its default action, unblocked: what it does to a program
// that never caught it (SIGTSTP stops the process, and this returns once it
// is continued).
void raise_default(int sig);

// Ends the process by the termination signal sig, with its default action,
// after restoring the terminal.
[[noreturn]] void die_by(int sig);

}  // namespace vx::guard
