// The benchmark driver: runs the real program and the ncurses peer side by
// side on pseudo-terminals, types into them as a terminal would, and measures
// start-up, keystrokes, a whole redraw, idle cost and memory across long runs
// of transfers. Prints one Markdown table and writes it to a file.
//
// Usage: vx_bench --ours PROGRAM --peer PROGRAM [--out FILE] [--reps N]
//                 [--transfers N] [--idle-seconds S] [--quiet-ms MS]
#include <sys/prctl.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/least_bytes.h"
#include "bench/proc_stats.h"
#include "bench/pty_program.h"
#include "bench/report.h"

#ifndef VX_NCURSES_VERSION
// The build may define the version of the library the peer was linked with. It goes into the text
// of the report and nothing else depends on it.
#define VX_NCURSES_VERSION "unknown"
#endif

namespace vx::bench {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// The settings of one run, filled by parse. It raises the counts to at least 1 and quiet_ms to at
// least 5, and refuses a run without both program paths. An empty out means that the report goes
// to standard output alone.
struct Options {
  std::string ours, peer, out;
  int reps = 20;
  int transfers = 10000;
  int idle_seconds = 5;
  int quiet_ms = 60;
};

// Keys as an xterm sends them; arrows depend on the cursor-key mode the
// program has asked for.
constexpr std::string_view kInsert = "\x1b[2~";
constexpr std::string_view kBackspace = "\x7f";
constexpr std::string_view kF1 = "\x1bOP";
constexpr std::string_view kF5 = "\x1b[15~";
constexpr std::string_view kEnterKey = "\r";

// Builds the key at the time of the call, so it must be called after the program has set its
// cursor-key mode. For 'D' (Left) it gives ESC O D in application mode and ESC [ D otherwise.
std::string arrow(const PtyProgram& p, char final) {
  return std::string(p.application_cursor_keys() ? "\x1bO" : "\x1b[") + final;
}

void progress(const char* fmt, auto... args) {
  // A format with nothing to format is written as it is: -Wformat-security
  // takes a printf of a bare non-literal for a fault.
  if constexpr (sizeof...(args) == 0) {
    std::fputs(fmt, stderr);
  } else {
    std::fprintf(stderr, fmt, args...);
  }
  std::fflush(stderr);
}

// Counts the screens compared between the two programs and keeps the first
// few that differ.
struct ScreenCheck {
  int compared = 0;
  std::vector<std::string> differences;
  // An empty string from first_difference is taken to mean that the screens are equal. The caller
  // puts the program and the moment into what, since the text kept here is later printed with
  // nothing else beside it.
  void compare(const std::string& what, const Snapshot& ours, const Snapshot& other) {
    ++compared;
    std::string d = ours.first_difference(other);
    if (!d.empty() && differences.size() < 8) differences.push_back(what + ": " + d);
  }
};

// Describes a change for the note of a report row, independently of how either program wrote it. A
// change of three neighbouring cells, one of them now a one-byte digit and two blank, reads "3
// cells in 1 runs; 1 not blank, 1 B of glyphs".
std::string least_note(const Snapshot& before, const Snapshot& after) {
  Snapshot::Change ch = before.changed_to(after);
  return std::to_string(ch.cells) + " cells in " + std::to_string(ch.runs) + " runs; " +
         std::to_string(ch.glyph_cells) + " not blank, " + std::to_string(ch.glyph_bytes) +
         " B of glyphs";
}

// ---- One session: start-up, keystrokes in a field, a whole redraw ----

struct Step {
  // What one key did. The screen and the terminal state before the key are kept with the screen
  // after it, because least_bytes needs all three: the same change can cost more or less depending
  // on where the cursor stood and which colours were set.
  std::string name;
  Answer answer;
  double ms = 0;
  Snapshot before, after;
  TerminalState state;  // the terminal's pen and cursor before the key
  size_t least = 0;
  std::optional<SyscallCalls> calls;  // in a traced session
};

// One run of a program from start-up to the redraw. When error is not empty the session stopped
// early and its figures are incomplete, so callers test error before they add anything to a
// report.
struct Session {
  std::string error;
  Answer first;
  Snapshot first_screen;
  size_t first_least = 0;
  std::vector<Step> steps;
  long hwm_kib = 0;
  // Gives null for a step the session did not reach. The pointer goes into steps, so it is good
  // only while the session lives and no step is added.
  const Step* find(const std::string& name) const {
    for (const Step& s : steps)
      if (s.name == name) return &s;
    return nullptr;
  }
};

// The time from a key to the program blocking again: for a key that changes
// nothing on the screen, the only end there is to time. The kernel counts a
// voluntary switch each time the process blocks. The resolution is that of
// the sleeps between looks at /proc (some tens of microseconds).
double until_waiting_again(PtyProgram& p, std::string_view input, Answer& got, microseconds quiet) {
  // Output still waiting from earlier keys is taken out first, so that it is not counted as the
  // answer to this one.
  p.drain();
  // The count of switches must be read before the key is written. Read afterwards, it could
  // already include the block that the loop waits for, and the loop would then run to its time
  // limit.
  auto s0 = sample(p.pid());
  Clock::time_point t0 = Clock::now();
  Clock::time_point t1 = t0;
  p.write_input(input);
  while (s0) {
    // Short sleeps between looks: a busy loop here was seen to hold up the
    // program's own wake-up by milliseconds.
    std::this_thread::sleep_for(microseconds(20));
    auto s = sample(p.pid());
    t1 = Clock::now();
    // Both conditions are needed. Just after the write the program may still be asleep from before
    // the key: with 41 switches at the start, state S and 41 means it has not woken yet, while S
    // and 42 means it has handled the key and blocked again. A higher count with state R is still
    // at work. A missing sample also ends the loop.
    if (!s || (s->voluntary_switches > s0->voluntary_switches && s->state == 'S')) break;
    // A limit of two seconds, so that a program which never blocks again cannot hang the
    // benchmark.
    if (t1 - t0 > std::chrono::seconds(2)) break;
  }
  // The end time was taken in the loop, so waiting here for output does not lengthen the result.
  // Whatever the key did write still lands in got and is counted as bytes.
  got = p.collect(t0, quiet, quiet);
  return micros(t0, t1) / 1000;
}

// An emulator that has been sent nothing, at the size the programs are given. It is the starting
// point for the least bytes of a first frame.
Snapshot blank_screen() {
  test::Emulator emu(PtyProgram::kRows, PtyProgram::kCols);
  return Snapshot::of(emu);
}

// One session of keys. Traced, strace counts the system calls of each key
// (attached before the key is written, detached once its answer is in); the
// times are then not representative, and Insert is timed like the others.
Session run_session(const Contestant& who, const Options& o, bool traced = false) {
  // The steps are run in a fixed order, the same for both programs and for traced and untraced
  // sessions. check_session relies on that when it pairs steps by index.
  Session r;
  microseconds quiet(o.quiet_ms * 1000);
  PtyProgram p(who);
  if (!p.running()) {
    r.error = "could not start " + who.label;
    return r;
  }
  r.first = p.collect(p.started_at(), quiet, microseconds(5'000'000));
  r.first_screen = Snapshot::of(p.screen());
  // The first frame is measured from an empty screen and a default pen and cursor, so its least
  // covers drawing everything the program shows.
  r.first_least = least_bytes(blank_screen(), TerminalState{}, r.first_screen);
  // A program that has written nothing at all has failed to start properly for this purpose. The
  // keys are not sent, and the destructor of p deals with the process on return.
  if (r.first.bytes == 0) {
    r.error = who.label + " wrote nothing";
    return r;
  }
  auto step = [&](const std::string& name, std::string_view input) {
    // The screen and the terminal state are taken here, before the key is written. Taken after the
    // answer they would describe the result, and the least computed below would be that of no
    // change.
    Step s{name, {}, 0, Snapshot::of(p.screen()), {}, state_of(p.screen()), 0, std::nullopt};
    SyscallCount count;
    // Without tracing the second operand is not evaluated and strace is not attached. When
    // attaching fails, counting is false, the key is still sent, and calls stays empty so that the
    // step adds no count to the report.
    bool counting = traced && count.start(p.pid());
    s.answer = p.answer(input, quiet);
    if (counting) s.calls = count.stop();
    // The time is that of the last byte of the answer, in milliseconds. The silence that shows the
    // answer to be over is not part of it.
    s.ms = s.answer.last_us / 1000;
    s.after = Snapshot::of(p.screen());
    s.least = least_bytes(s.before, s.state, s.after);
    r.steps.push_back(std::move(s));
  };
  // The first key replaces the field's text; the keys after it edit.
  step("first key", "5");
  step("digit", "7");
  step("Left", arrow(p, 'D'));
  if (traced) {
    step("Insert", kInsert);
  } else {
    // The same record as step makes, but ms holds the time until the program blocks again. There
    // is no last byte to time when the key writes nothing. add_session_rows gives the row a label
    // of its own for this reason.
    Step s{"Insert", {}, 0, Snapshot::of(p.screen()), {}, state_of(p.screen()), 0, std::nullopt};
    s.ms = until_waiting_again(p, kInsert, s.answer, quiet);
    s.after = Snapshot::of(p.screen());
    s.least = least_bytes(s.before, s.state, s.after);
    r.steps.push_back(std::move(s));
  }
  step("Backspace", kBackspace);
  step("Right", arrow(p, 'C'));
  step("axle ratio entered", kEnterKey);
  // The digits and the Enter go out in one write, so the entry of a field counts as one step with
  // one answer. These entries lead to the result screen and have no rows of their own, but the
  // screens after them are still compared.
  step("rpm entered", "2500\r");
  step("mph entered", "0\r");
  step("tire entered", "29\r");
  step("result", kEnterKey);
  step("redraw", kEnterKey);
  // Read last, while the process still runs: the kernel's high-water mark then covers the start,
  // the entries, the result and the redraw.
  if (auto s = sample(p.pid())) r.hwm_kib = s->hwm_kib;
  return r;
}

// Adds one repetition to the rows of a report. Rows are found again by their label, so a label
// spelt differently in another call gives another row instead of one more sample. The argument
// first limits the notes to one repetition, as they describe the change on the screen and not a
// measurement.
void add_session_rows(Report& report, const Session& ours, const Session& other, bool first,
                      bool with_calls) {
  // Built on the first call and kept, as an empty screen is the same for each repetition.
  static const Snapshot blank = blank_screen();
  report.row("start to first complete main screen", Unit::MILLIS)
      .ours.add(ours.first.last_us / 1000);
  report.row("start to first complete main screen", Unit::MILLIS)
      .peer.add(other.first.last_us / 1000);
  Row& frame = report.row("first frame (everything written up to it)", Unit::BYTES);
  if (first) frame.note = least_note(blank, ours.first_screen);
  frame.ours.add(static_cast<double>(ours.first.bytes));
  frame.least.add(static_cast<double>(ours.first_least));
  frame.peer.add(static_cast<double>(other.first.bytes));
  struct Shown {
    const char* step;
    const char* label;
  };
  // Pairs the step names used by run_session with the labels of the report. A name that matches no
  // step makes find return null, and the row is then left out without a message.
  for (Shown s : {Shown{"digit", "digit typed in a field"}, Shown{"Left", "Left in a field"},
                  Shown{"Insert", "Insert in a field"}, Shown{"Backspace", "Backspace in a field"},
                  Shown{"redraw", "whole redraw (Enter on the result)"}}) {
    const Step* a = ours.find(s.step);
    const Step* b = other.find(s.step);
    if (!a || !b) continue;
    Row& bytes = report.row(std::string(s.label) + ": bytes", Unit::BYTES);
    if (first) bytes.note = least_note(a->before, a->after);
    bytes.ours.add(static_cast<double>(a->answer.bytes));
    bytes.peer.add(static_cast<double>(b->answer.bytes));
    bytes.least.add(static_cast<double>(a->least));
    std::string time_label =
        std::string(s.label) + (std::string(s.step) == "Insert" ? ": time until waiting again (a)"
                                                                : ": time to last byte");
    Row& time = report.row(time_label, Unit::MILLIS);
    time.ours.add(a->ms);
    time.peer.add(b->ms);
    // The rows are asked for here without adding a figure, so that they exist next to the other
    // rows of the same key. The report for tmux passes false, as no traced sessions are run for
    // it.
    if (with_calls) {
      // Filled from the traced sessions (add_call_rows).
      report.row(std::string(s.label) + ": write(2) calls (b)", Unit::COUNT);
      report.row(std::string(s.label) + ": system calls (b)", Unit::COUNT);
    }
  }
  report.row("peak resident memory (VmHWM), one session", Unit::KIB)
      .ours.add(static_cast<double>(ours.hwm_kib));
  report.row("peak resident memory (VmHWM), one session", Unit::KIB)
      .peer.add(static_cast<double>(other.hwm_kib));
}

// The system calls of each key, from sessions run under strace.
void add_call_rows(Report& report, const Session& ours, const Session& other) {
  // The labels must be spelt exactly as in add_session_rows, which made these rows; the chain
  // below turns each back into its step name. A label added here without a case of its own would
  // be taken for the redraw.
  for (const char* label : {"digit typed in a field", "Left in a field", "Insert in a field",
                            "Backspace in a field", "whole redraw (Enter on the result)"}) {
    std::string step = std::string(label) == "digit typed in a field" ? "digit"
                       : std::string(label) == "Left in a field"      ? "Left"
                       : std::string(label) == "Insert in a field"    ? "Insert"
                       : std::string(label) == "Backspace in a field" ? "Backspace"
                                                                      : "redraw";
    const Step* a = ours.find(step);
    const Step* b = other.find(step);
    Row& writes = report.row(std::string(label) + ": write(2) calls (b)", Unit::COUNT);
    Row& calls = report.row(std::string(label) + ": system calls (b)", Unit::COUNT);
    // Each side is added by itself, so a count that strace failed to give for one program leaves
    // the figures of the other in place.
    if (a && a->calls) {
      writes.ours.add(static_cast<double>(a->calls->writes));
      calls.ours.add(static_cast<double>(a->calls->total));
    }
    if (b && b->calls) {
      writes.peer.add(static_cast<double>(b->calls->writes));
      calls.peer.add(static_cast<double>(b->calls->total));
    }
  }
}

// Compares the two programs screen by screen, not just at the end, so a difference is reported
// with the name of the step where it shows. If one list is shorter, the comparison stops with it.
void check_session(ScreenCheck& check, const std::string& who, const Session& ours,
                   const Session& other) {
  check.compare(who + ", first frame", ours.first_screen, other.first_screen);
  for (size_t i = 0; i < ours.steps.size() && i < other.steps.size(); ++i) {
    check.compare(who + ", after " + ours.steps[i].name, ours.steps[i].after, other.steps[i].after);
  }
}

// ---- Idle: both programs wait for a key; nothing should happen ----

struct IdleFigures {
  // Index 0 is the first contestant given to run_idle and index 1 the second. One window without a
  // count from strace clears strace_ok for both, and run then leaves out the row of system calls.
  Series cpu_ms[2], syscalls[2], wakeups[2], bytes[2];
  bool strace_ok = true;
};

// Both programs wait through the same windows at the same time, so other load on the machine falls
// on both. With the defaults the stage sleeps for 20 windows of 5.1 seconds, about 102 seconds,
// where taking turns would need twice that.
IdleFigures run_idle(const Contestant& a, const Contestant& b, const Options& o) {
  IdleFigures f;
  microseconds quiet(o.quiet_ms * 1000);
  PtyProgram progs[2] = {PtyProgram(a), PtyProgram(b)};
  // The output of the start is collected before the first window; otherwise it would be counted as
  // bytes written while idle.
  for (auto& p : progs) p.collect(p.started_at(), quiet, microseconds(5'000'000));
  std::this_thread::sleep_for(milliseconds(500));
  for (int rep = 0; rep < o.reps; ++rep) {
    progress("\ridle: %d/%d ", rep + 1, o.reps);
    SyscallCount counts[2];
    bool traced[2];
    for (int i = 0; i < 2; ++i) traced[i] = counts[i].start(progs[i].pid());
    // Let the wait that strace's attach interrupted settle again.
    std::this_thread::sleep_for(milliseconds(100));
    // Sampled after strace has attached and settled, so the switches caused by attaching lie
    // before the window and do not count as wake-ups.
    std::optional<ProcSample> before[2], after[2];
    for (int i = 0; i < 2; ++i) before[i] = sample(progs[i].pid());
    std::this_thread::sleep_for(std::chrono::seconds(o.idle_seconds));
    // Both samples are taken before either strace is stopped below, since detaching may itself
    // wake the program.
    for (int i = 0; i < 2; ++i) after[i] = sample(progs[i].pid());
    for (int i = 0; i < 2; ++i) {
      std::optional<SyscallCalls> calls = traced[i] ? counts[i].stop() : std::nullopt;
      if (calls) {
        f.syscalls[i].add(static_cast<double>(calls->total));
      } else {
        f.strace_ok = false;
      }
      if (before[i] && after[i]) {
        // The counters in /proc run from the start of the process, so a window is a difference:
        // 130 switches before and 132 after are 2 wake-ups.
        f.cpu_ms[i].add(after[i]->cpu_ms - before[i]->cpu_ms);
        f.wakeups[i].add(
            static_cast<double>(after[i]->voluntary_switches - before[i]->voluntary_switches));
      }
      // Takes what has arrived since the drain of the previous window, so each window has its own
      // count. It also keeps output from piling up in the pseudo-terminal.
      f.bytes[i].add(static_cast<double>(progs[i].drain()));
    }
  }
  progress("\n");
  return f;
}

// ---- Transfers: 10,000 F5 presses and 10,000 trips through help ----

struct TransferRun {
  // The state of one program through all the loops. The process is started later by
  // start_transfers and is the same one for F5 and for help, so that growth of its memory can be
  // seen. Once error is set the rounds that follow do nothing.
  explicit TransferRun(Contestant s) : who(std::move(s)) {}
  Contestant who;
  std::unique_ptr<PtyProgram> p;
  std::string error;
  // The two screens of each loop and the bytes each step took when learnt.
  Snapshot digit_screen, reset_screen, help_screen, main_screen;
  size_t digit_bytes = 0, reset_bytes = 0, help_bytes = 0, main_bytes = 0;
  // The least each learnt step takes, from the terminal's state before it.
  size_t reset_least = 0, help_least = 0, main_least = 0;
  Series f5_ms, f5_bytes, trip_ms, trip_bytes;
  // Under strace, after the loops: per F5, per trip.
  Series f5_writes, f5_calls, trip_writes, trip_calls;
  // Taken around each loop: growth is after less before. The values before are read once the
  // loop's screens have been learnt, so that memory taken at the first use of a screen is not
  // counted as growth.
  long rss_before_f5 = 0, rss_after_f5 = 0, rss_before_help = 0, rss_after_help = 0;
  long hwm = 0;
};

// Gives 0 when the process can no longer be sampled, which finish_transfers also uses as the mark
// for a value not read yet.
long rss_of(const PtyProgram& p) {
  auto s = sample(p.pid());
  return s ? s->rss_kib : 0;
}

// The two steps of a loop, learnt: the screen after each, its bytes, and
// the least it takes from the screen and the terminal's state before it.
struct Learnt {
  // Where learn puts its results: pointers to members of a TransferRun, which must outlive the
  // call. least may be null for a step whose least is not reported, as with the digit before F5.
  Snapshot* screen;
  size_t* bytes;
  size_t* least;
};

void learn(TransferRun& t, std::string_view key1, std::string_view key2, Learnt first,
           Learnt second, microseconds quiet) {
  // Twice: the second round is the one that repeats.
  for (int round = 0; round < 2; ++round) {
    // Round two overwrites what round one stored. In round one the digit is typed on the screen as
    // the program started; in round two it follows an F5, as it does in the measured loop, so
    // those are the bytes to expect there.
    for (auto [key, l] : {std::pair{key1, first}, std::pair{key2, second}}) {
      // The screen and pen before this key, which is the state the key before it left. Both must
      // be read before answer is called.
      Snapshot before = Snapshot::of(t.p->screen());
      TerminalState state = state_of(t.p->screen());
      *l.bytes = t.p->answer(key, quiet).bytes;
      *l.screen = Snapshot::of(t.p->screen());
      if (l.least) *l.least = least_bytes(before, state, *l.screen);
    }
  }
}

void start_transfers(TransferRun& t, const Options& o) {
  microseconds quiet(o.quiet_ms * 1000);
  // Starts a new process instead of going on from a session, so the memory figures begin from a
  // fresh start. The process lives until finish_transfers.
  t.p = std::make_unique<PtyProgram>(t.who);
  if (t.p->collect(t.p->started_at(), quiet, microseconds(5'000'000)).bytes == 0) {
    t.error = t.who.label + " wrote nothing";
    return;
  }
  // The digit changes the field so that F5 has something to put back. Its least is not wanted,
  // hence the null pointer.
  learn(t, "5", kF5, {&t.digit_screen, &t.digit_bytes, nullptr},
        {&t.reset_screen, &t.reset_bytes, &t.reset_least}, quiet);
  t.rss_before_f5 = rss_of(*t.p);
}

// Runs n transfers and returns at the first one that fails. The samples already taken stay in the
// series, and error makes later slices for this program end at once while the other program goes
// on.
void f5_rounds(TransferRun& t, int n) {
  for (int i = 0; i < n && t.error.empty(); ++i) {
    Answer a, b;
    // The loops do not wait for silence as the sessions do: the learnt screen and byte count say
    // what the complete answer is. With 60 ms of silence for each of the 20,000 keys of 10,000
    // transfers, the waiting alone would take 20 minutes.
    if (!t.p->answer_until("5", t.digit_screen, t.digit_bytes, a, milliseconds(3000)) ||
        !t.p->answer_until(kF5, t.reset_screen, t.reset_bytes, b, milliseconds(3000))) {
      t.error = t.who.label + ": F5 round " + std::to_string(i) + " did not show its screen";
      return;
    }
    // Only F5 is measured. The digit before it is preparation, and its answer in a is dropped.
    t.f5_ms.add(b.last_us / 1000);
    t.f5_bytes.add(static_cast<double>(b.bytes));
  }
}

// Ends the F5 stage and prepares the help stage. The memory after F5 is read before help is first
// opened, so that what the help screen needs is not counted as growth of the F5 loop.
void start_help(TransferRun& t, const Options& o) {
  if (!t.error.empty()) return;
  t.rss_after_f5 = rss_of(*t.p);
  learn(t, kF1, kEnterKey, {&t.help_screen, &t.help_bytes, &t.help_least},
        {&t.main_screen, &t.main_bytes, &t.main_least}, microseconds(o.quiet_ms * 1000));
  t.rss_before_help = rss_of(*t.p);
}

void help_rounds(TransferRun& t, int n) {
  for (int i = 0; i < n && t.error.empty(); ++i) {
    Answer a, b;
    if (!t.p->answer_until(kF1, t.help_screen, t.help_bytes, a, milliseconds(3000)) ||
        !t.p->answer_until(kEnterKey, t.main_screen, t.main_bytes, b, milliseconds(3000))) {
      t.error = t.who.label + ": help trip " + std::to_string(i) + " did not show its screen";
      return;
    }
    // A trip is the sum of its two answers, each timed from its own key. The benchmark's own work
    // between the two keys is left out: 0.4 ms in and 0.3 ms out give 0.7 ms.
    t.trip_ms.add((a.last_us + b.last_us) / 1000);
    t.trip_bytes.add(static_cast<double>(a.bytes + b.bytes));
  }
}

// A few rounds of each loop with strace counting the system calls of the
// keys measured (F5; F1 and Enter).
void trace_transfers(TransferRun& t, int rounds) {
  // Sends one key with strace attached for just that key. The result tells whether the expected
  // screen came; calls is set only if strace could attach and gave a count, so the two can fail
  // independently.
  auto counted = [&](std::string_view key, const Snapshot& want, size_t bytes,
                     std::optional<SyscallCalls>& calls) {
    SyscallCount count;
    bool counting = count.start(t.p->pid());
    Answer a;
    bool ok = t.p->answer_until(key, want, bytes, a, milliseconds(3000));
    // Stopped whether or not the screen came, so that strace does not stay on the program after a
    // failure.
    if (counting) calls = count.stop();
    return ok;
  };
  for (int i = 0; i < rounds && t.error.empty(); ++i) {
    Answer a;
    std::optional<SyscallCalls> c;
    // The digit is sent without strace, as its calls are no part of the figure for a transfer.
    if (!t.p->answer_until("5", t.digit_screen, t.digit_bytes, a, milliseconds(3000)) ||
        !counted(kF5, t.reset_screen, t.reset_bytes, c)) {
      t.error = t.who.label + ": a traced F5 did not show its screen";
      return;
    }
    if (c) {
      t.f5_writes.add(static_cast<double>(c->writes));
      t.f5_calls.add(static_cast<double>(c->total));
    }
  }
  for (int i = 0; i < rounds && t.error.empty(); ++i) {
    std::optional<SyscallCalls> in, out;
    if (!counted(kF1, t.help_screen, t.help_bytes, in) ||
        !counted(kEnterKey, t.main_screen, t.main_bytes, out)) {
      t.error = t.who.label + ": a traced help trip did not show its screen";
      return;
    }
    // A trip is counted only when both halves were; one half alone would look like a cheap trip.
    if (in && out) {
      t.trip_writes.add(static_cast<double>(in->writes + out->writes));
      t.trip_calls.add(static_cast<double>(in->total + out->total));
    }
  }
}

// The samples must come before stop, since a process that has ended has no figures in /proc.
void finish_transfers(TransferRun& t) {
  if (!t.p) return;
  // run_transfers has already filled this, before its traced rounds. The runs for the colour forms
  // do no such rounds and leave it at 0, so it is read here for them.
  if (t.rss_after_help == 0) t.rss_after_help = rss_of(*t.p);
  if (auto s = sample(t.p->pid())) t.hwm = s->hwm_kib;
  t.p->stop();
}

// Runs both programs' loops in slices, one after the other, so that whatever
// else the machine does falls on both alike.
void run_transfers(TransferRun (&runs)[2], const Options& o) {
  // The number of rounds before the other program gets its turn. The last slice is whatever
  // remains: 1200 transfers run as 500, 500 and 200.
  constexpr int kSlice = 500;
  for (auto& t : runs) start_transfers(t, o);
  for (int done = 0; done < o.transfers; done += kSlice) {
    progress("\rF5: %d/%d ", done, o.transfers);
    for (auto& t : runs) f5_rounds(t, std::min(kSlice, o.transfers - done));
  }
  // Help starts only after both programs have finished all their F5 slices, so that each stage
  // compares like with like.
  for (auto& t : runs) start_help(t, o);
  for (int done = 0; done < o.transfers; done += kSlice) {
    progress("\rhelp: %d/%d ", done, o.transfers);
    for (auto& t : runs) help_rounds(t, std::min(kSlice, o.transfers - done));
  }
  progress("\n");
  for (auto& t : runs) {
    if (t.error.empty() && t.p) {
      // The memory is read before strace is attached, so the traced rounds cannot add to the
      // growth reported for the measured loop.
      t.rss_after_help = rss_of(*t.p);
      trace_transfers(t, std::min(o.reps, 5));
    }
    finish_transfers(t);
  }
}

// ---- Colour forms: the bytes of each form beside ncurses ----

constexpr const char* kTerm = "xterm-256color";

// One colour form: our program as the terminal type and COLORTERM make it
// write that form, and the ncurses peer under TERM=xterm-256color drawing the
// same colours in the way nearest to it.
struct FormRun {
  std::string name;
  Contestant ours, peer;
  bool same_colors;  // both write the same colour values: screens comparable
};

// The figures in bytes of one program in one form, and the least each
// change takes there, medians of a few runs (they do not vary).
struct FormBytes {
  struct Figure {
    std::string name;
    Series bytes, least;
  };
  std::vector<Figure> rows;
  // Finds the figure by name or adds it at the end, so the order of the first calls becomes the
  // order of the table. Adding a name may move the others in memory: a reference must not be kept
  // across a call that adds one.
  Figure& row(const std::string& name) {
    for (Figure& f : rows)
      if (f.name == name) return f;
    rows.push_back(Figure{name, {}, {}});
    return rows.back();
  }
};

// Takes the bytes of the keys from the session and those of F5 and help from what learn stored.
// The long loops are not needed here, as the table is about bytes alone and not about time.
void add_form_bytes(FormBytes& f, const Session& s, TransferRun& t) {
  auto add = [&f](const std::string& name, size_t bytes, size_t least) {
    FormBytes::Figure& fig = f.row(name);
    fig.bytes.add(static_cast<double>(bytes));
    fig.least.add(static_cast<double>(least));
  };
  add("first frame", s.first.bytes, s.first_least);
  for (const char* step : {"digit", "Left", "Backspace", "redraw"}) {
    if (const Step* st = s.find(step)) {
      add(std::string(step) == "redraw" ? "whole redraw" : std::string(step) + " in a field",
          st->answer.bytes, st->least);
    }
  }
  add("F5, per transfer", t.reset_bytes, t.reset_least);
  add("help and back, per trip", t.help_bytes + t.main_bytes, t.help_least + t.main_least);
}

std::string run_forms(const Options& o, ScreenCheck& check, std::vector<std::string>& errors) {
  const int reps = std::min(o.reps, 3);
  const std::vector<std::string> cube = {"--colours", "256"};
  const std::vector<FormRun> forms = {
      {"16 colours", {"ours", o.ours, "xterm", "", {}}, {"ncurses", o.peer, kTerm, "", {}}, true},
      {"256 colours", {"ours", o.ours, kTerm, "", {}}, {"ncurses", o.peer, kTerm, "", cube}, true},
      {"24-bit",
       {"ours", o.ours, kTerm, "truecolor", {}},
       {"ncurses", o.peer, kTerm, "", cube},
       false},
  };
  std::vector<std::pair<FormBytes, FormBytes>> figures(forms.size());
  for (size_t i = 0; i < forms.size(); ++i) {
    const FormRun& f = forms[i];
    for (int rep = 0; rep < reps; ++rep) {
      progress("\rcolour forms: %s %d/%d   ", f.name.c_str(), rep + 1, reps);
      Session ours_session;
      for (int side = 0; side < 2; ++side) {
        const Contestant& who = side == 0 ? f.ours : f.peer;
        Session s = run_session(who, o);
        TransferRun t(who);
        start_transfers(t, o);
        start_help(t, o);
        finish_transfers(t);
        for (const std::string* e : {&s.error, &t.error}) {
          if (!e->empty()) errors.push_back(f.name + ": " + *e);
        }
        if (!s.error.empty() || !t.error.empty()) continue;
        add_form_bytes(side == 0 ? figures[i].first : figures[i].second, s, t);
        if (side == 0) {
          ours_session = std::move(s);
        } else if (rep == 0 && f.same_colors) {
          check_session(check, "ncurses, " + f.name, ours_session, s);
        }
      }
    }
  }
  progress("\n");
  std::ostringstream md;
  md << "| figure (bytes) |";
  for (const FormRun& f : forms) md << " " << f.name << ": ours | least | ours / least | ncurses |";
  md << "\n|---|";
  for (size_t i = 0; i < forms.size(); ++i) md << "---:|---:|---:|---:|";
  md << "\n";
  for (size_t r = 0; r < figures[0].first.rows.size(); ++r) {
    const std::string& name = figures[0].first.rows[r].name;
    md << "| " << name << " |";
    for (auto& [ours, peer] : figures) {
      const FormBytes::Figure& a = ours.row(name);
      double least = a.least.median();
      char ratio[32] = "";
      if (least > 0) std::snprintf(ratio, sizeof ratio, "%.2f", a.bytes.median() / least);
      md << " " << format_value(a.bytes.median(), Unit::BYTES) << " | "
         << format_value(least, Unit::BYTES) << " | " << ratio << " | "
         << format_value(peer.row(name).bytes.median(), Unit::BYTES) << " |";
    }
    md << "\n";
  }
  return md.str();
}

// ---- Output ----

std::string today() {
  std::time_t now = std::time(nullptr);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", std::localtime(&now));
  return buf;
}

std::string machine() {
  struct utsname u {};
  uname(&u);
  return std::string(u.sysname) + " " + u.release + " " + u.machine + ", " +
         std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) + " CPUs";
}

// Returns nothing for an unknown option or a missing program path, and main then prints the usage.
// Options may come in any order, and the last of a repeated one counts.
std::optional<Options> parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Steps i on to the value, so that the loop does not read it as an option. At the end of the
    // line it gives an empty string: a final --reps without a number becomes atoi's 0 and is
    // raised to 1, and does not keep the default of 20.
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--ours") {
      o.ours = value();
    } else if (a == "--peer") {
      o.peer = value();
    } else if (a == "--out") {
      o.out = value();
    } else if (a == "--reps") {
      o.reps = std::max(1, std::atoi(value().c_str()));
    } else if (a == "--transfers") {
      o.transfers = std::max(1, std::atoi(value().c_str()));
    } else if (a == "--idle-seconds") {
      o.idle_seconds = std::max(1, std::atoi(value().c_str()));
    } else if (a == "--quiet-ms") {
      o.quiet_ms = std::max(5, std::atoi(value().c_str()));
    } else {
      return std::nullopt;
    }
  }
  if (o.ours.empty() || o.peer.empty()) return std::nullopt;
  return o;
}

// Runs the stages one after the other and then writes the report. Failures are gathered in errors
// and do not stop the run, so the figures that could be taken are still printed. The result is the
// exit status of the program.
int run(const Options& o) {
  // Under TERM=xterm-256color our program writes the fixed 256 colours
  // nearest the classic palette; the peer is given the same colours.
  const std::vector<std::string> cube = {"--colours", "256"};
  const Contestant ours{"ours", o.ours, kTerm, "", {}};
  const Contestant peer{"ncurses", o.peer, kTerm, "", cube};
  const Contestant peer_tmux{"ncurses, TERM=tmux-256color", o.peer, "tmux-256color", "", cube};
  // Two reports, because each has one column for the peer. Our sessions go into both, so the
  // tables for the two terminal types share the same figures for our side.
  Report report, tmux_report;
  ScreenCheck check;
  std::vector<std::string> errors;
  auto start_time = Clock::now();

  for (int rep = 0; rep < o.reps; ++rep) {
    progress("\rsessions: %d/%d ", rep + 1, o.reps);
    // Alternate who goes first.
    Session a, b, c;
    if (rep % 2 == 0) {
      a = run_session(ours, o);
      b = run_session(peer, o);
      c = run_session(peer_tmux, o);
    } else {
      c = run_session(peer_tmux, o);
      b = run_session(peer, o);
      a = run_session(ours, o);
    }
    for (const Session* s : {&a, &b, &c}) {
      if (!s->error.empty()) errors.push_back(s->error);
    }
    // One failed session drops the whole repetition, so the columns of both tables are made from
    // the same repetitions.
    if (!a.error.empty() || !b.error.empty() || !c.error.empty()) continue;
    add_session_rows(report, a, b, rep == 0, true);
    add_session_rows(tmux_report, a, c, rep == 0, false);
    check_session(check, "ncurses", a, b);
    check_session(check, "ncurses (tmux-256color)", a, c);
  }
  progress("\n");
  // Tracing slows the programs down, so it gets sessions of its own and these add counts alone.
  // Their times and screens are not used.
  for (int rep = 0; rep < std::min(o.reps, 5); ++rep) {
    progress("\rsessions under strace: %d/%d ", rep + 1, std::min(o.reps, 5));
    Session a = run_session(ours, o, true);
    Session b = run_session(peer, o, true);
    for (const Session* s : {&a, &b}) {
      if (!s->error.empty()) errors.push_back("under strace: " + s->error);
    }
    if (a.error.empty() && b.error.empty()) add_call_rows(report, a, b);
  }
  progress("\n");

  IdleFigures idle = run_idle(ours, peer, o);
  std::string idle_label = "waiting " + std::to_string(o.idle_seconds) + " s for a key: ";
  // Copies whole series into the row, replacing what it held. It is therefore called once for each
  // label, unlike the session rows, which gain a sample at each repetition.
  auto idle_row = [&](const std::string& what, Unit unit, Series(&s)[2]) {
    Row& r = report.row(idle_label + what, unit);
    r.ours = s[0];
    r.peer = s[1];
  };
  idle_row("CPU time", Unit::MILLIS, idle.cpu_ms);
  idle_row("wake-ups (voluntary context switches)", Unit::COUNT, idle.wakeups);
  // With even one window uncounted the row is left out, as the two programs would then rest on
  // different windows.
  if (idle.strace_ok) idle_row("system calls (strace -c) (b)", Unit::COUNT, idle.syscalls);
  idle_row("bytes written", Unit::BYTES, idle.bytes);

  // Our program is runs[0] and the peer runs[1]; the code below relies on that order for the
  // columns, the notes and the least bytes.
  TransferRun runs[2] = {TransferRun(ours), TransferRun(peer)};
  run_transfers(runs, o);
  std::string n = std::to_string(o.transfers);
  // Fills both columns of a row by applying get to each run. The calls further down that set a
  // note or a least must repeat the label exactly, or they would write to a different row.
  auto both = [&](const std::string& what, Unit unit, auto get) {
    Row& r = report.row(what, unit);
    r.ours = get(runs[0]);
    r.peer = get(runs[1]);
  };
  // Memory is a single reading for each program; it is wrapped in a series of one sample so that
  // it fits the rows of the report.
  auto one = [](double v) {
    Series s;
    s.add(v);
    return s;
  };
  both(n + " x F5: time per transfer (key to last byte)", Unit::MILLIS,
       [](TransferRun& t) { return t.f5_ms; });
  both(n + " x F5: bytes per transfer", Unit::BYTES, [](TransferRun& t) { return t.f5_bytes; });
  // The note and the least describe the step from the screen with the digit to the screen after
  // F5, as learnt from our program.
  report.row(n + " x F5: bytes per transfer", Unit::BYTES).note =
      least_note(runs[0].digit_screen, runs[0].reset_screen);
  report.row(n + " x F5: bytes per transfer", Unit::BYTES)
      .least.add(static_cast<double>(runs[0].reset_least));
  both("F5: write(2) calls per transfer (b)", Unit::COUNT,
       [](TransferRun& t) { return t.f5_writes; });
  both("F5: system calls per transfer (b)", Unit::COUNT, [](TransferRun& t) { return t.f5_calls; });
  both(n + " x F5: resident memory before", Unit::KIB,
       [&](TransferRun& t) { return one(static_cast<double>(t.rss_before_f5)); });
  both(n + " x F5: resident memory growth", Unit::KIB,
       [&](TransferRun& t) { return one(static_cast<double>(t.rss_after_f5 - t.rss_before_f5)); });
  both(n + " x help and back: time per trip (F1 + Enter)", Unit::MILLIS,
       [](TransferRun& t) { return t.trip_ms; });
  both(n + " x help and back: bytes per trip", Unit::BYTES,
       [](TransferRun& t) { return t.trip_bytes; });
  report.row(n + " x help and back: bytes per trip", Unit::BYTES).note =
      "in: " + least_note(runs[0].main_screen, runs[0].help_screen) +
      "; out: " + least_note(runs[0].help_screen, runs[0].main_screen);
  report.row(n + " x help and back: bytes per trip", Unit::BYTES)
      .least.add(static_cast<double>(runs[0].help_least + runs[0].main_least));
  both("help and back: write(2) calls per trip (b)", Unit::COUNT,
       [](TransferRun& t) { return t.trip_writes; });
  both("help and back: system calls per trip (b)", Unit::COUNT,
       [](TransferRun& t) { return t.trip_calls; });
  both(n + " x help and back: resident memory growth", Unit::KIB, [&](TransferRun& t) {
    return one(static_cast<double>(t.rss_after_help - t.rss_before_help));
  });
  both("peak resident memory (VmHWM) after all transfers", Unit::KIB,
       [&](TransferRun& t) { return one(static_cast<double>(t.hwm)); });
  for (auto& t : runs) {
    if (!t.error.empty()) errors.push_back(t.error);
  }
  for (auto& t : runs) {
    check.compare("after " + n + " F5 (" + t.who.label + ")", runs[0].reset_screen, t.reset_screen);
    check.compare("help screen (" + t.who.label + ")", runs[0].help_screen, t.help_screen);
  }

  // Must run before the text is put together: it adds to the screens compared and to the errors,
  // and both are printed below.
  const std::string forms = run_forms(o, check, errors);

  double minutes = std::chrono::duration<double>(Clock::now() - start_time).count() / 60;
  std::ostringstream md;
  md << "# Benchmark: our renderer beside ncurses\n\n";
  md << "One run of `make bench`, " << today() << ", " << machine() << ", " << minutes
     << " minutes.\n\n";
  md << "- ours: `veltranox`, the real program (terminal backend and renderer), "
        "TERM=xterm-256color: it writes the entries of the fixed 256 colours nearest the "
        "classic palette (38;5;n).\n";
  md << "- ncurses: `veltranox-ncurses`, the same calculator and screen model with ncurses "
     << VX_NCURSES_VERSION
     << " (libncursesw) as its output layer, TERM=xterm-256color, its colour pairs made of the "
        "same 256-colour entries.\n";
  md << "- Both on an 80x25 pseudo-terminal with LANG=C.UTF-8, keys written as an xterm sends "
        "them; medians and worst cases of "
     << o.reps << " repetitions (" << n << " for the transfer loops), programs taken in turn.\n\n";
  md << report.markdown("ours", "ncurses") << "\n";
  md << "(a) Insert changes nothing on the screen, so neither program writes anything; its time "
        "is from the key to the program blocking again (a new voluntary context switch in "
        "/proc).\n";
  md << "(b) Counted by strace -c, attached to the program for the window, or for each key (in "
     << std::min(o.reps, 5)
     << " sessions and loop rounds of their own, whose times are not counted): write(2) calls "
        "are those of write, writev, pwrite64 and pwritev; system calls, all of them, the wait "
        "that the key ends included.\n\n";
  md << "Times run from the write of the key (or the fork, for start-up) to the last byte "
        "before "
     << o.quiet_ms
     << " ms of silence; in the transfer loops, to the byte that completes the expected "
        "screen. \"Least needed\": the fewest bytes that give the same screen as a user sees it "
        "(a blank's foreground shows nowhere), from the pen and cursor the terminal had "
        "(least_bytes.h: the shortest cursor moves, SGRs of the changes alone or a reset and "
        "what the cell shows, ECH for runs of blanks, ED 2 first where that is less); \"the "
        "change\": the cells that differ, their runs, and the UTF-8 bytes of the glyphs that are "
        "not blank.\n\n";
  md << "## ncurses under TERM=tmux-256color\n\n";
  md << "The same sessions with the peer given TERM=tmux-256color (no bce or ech in that "
        "entry, so erasing costs more):\n\n";
  md << tmux_report.markdown("ours", "ncurses tmux-256color") << "\n";
  md << "## Colour forms\n\n";
  md << "The bytes of each colour form our program can write, beside ncurses under "
        "TERM=xterm-256color drawing the same screens (medians of "
     << std::min(o.reps, 3)
     << " runs; the figures do not vary). 16 colours: ours under TERM=xterm (the form it "
        "writes where TERM names no 256 colours; the same codes 30-37, 90-97, 40-47 that "
        "ncurses writes for colours 0-15 under xterm-256color), ncurses with its colours 0-15. "
        "256 colours: both with the fixed palette entries nearest the classic colours. "
        "24-bit: ours with COLORTERM=truecolor, writing the classic values themselves "
        "(38;2;r;g;b); ncurses has no 24-bit form under xterm-256color (its colours are "
        "palette indices), so it is shown with the nearest it has, the 256-colour entries, "
        "whose codes are shorter.\n\n";
  md << forms << "\n";
  md << "## Same screens\n\n";
  if (check.differences.empty()) {
    md << "All " << check.compared
       << " screens compared (libvterm, cell by cell) were the same for both programs.\n";
  } else {
    md << check.differences.size() << " of " << check.compared << " screens differed:\n\n";
    for (const auto& d : check.differences) md << "- " << d << "\n";
  }
  // The same errors also decide the exit status, so a script sees the failure without reading the
  // report.
  if (!errors.empty()) {
    md << "\n## Errors\n\n";
    for (const auto& e : errors) md << "- " << e << "\n";
  }
  std::string text = md.str();
  std::fputs(text.c_str(), stdout);
  // The file gets the same text as standard output, which is printed first, so the result of a
  // long run is not lost when the file cannot be written.
  if (!o.out.empty()) {
    std::ofstream out(o.out);
    out << text;
    // A file that could not be opened is caught here too, since writing to a stream in a failed
    // state leaves it failed.
    if (!out) {
      std::fprintf(stderr, "vx_bench: cannot write %s\n", o.out.c_str());
      return 1;
    }
  }
  // Screens that differ are listed in the report but do not change the status.
  return errors.empty() ? 0 : 1;
}

}  // namespace
}  // namespace vx::bench

// Exit status 2 means a wrong command line. Otherwise the status is that of run: 0, or 1 when a
// program failed or the file could not be written.
int main(int argc, char** argv) {
  // Short sleeps as asked for, not stretched by the default 50 us slack.
  prctl(PR_SET_TIMERSLACK, 1000UL, 0, 0, 0);
  auto o = vx::bench::parse(argc, argv);
  if (!o) {
    std::fputs(
        "usage: vx_bench --ours PROGRAM --peer PROGRAM [--out FILE] [--reps N] "
        "[--transfers N] [--idle-seconds S] [--quiet-ms MS]\n",
        stderr);
    return 2;
  }
  return vx::bench::run(*o);
}
