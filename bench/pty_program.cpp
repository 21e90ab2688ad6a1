// PtyProgram: the test harness's pty launcher, reads timed with the steady
// clock, and screen snapshots taken from libvterm.
#include "bench/pty_program.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <sstream>

#include "tests/harness/pty_session.h"

namespace vx::bench {
namespace {

std::string utf8_of(char32_t c) {
  return test::to_utf8(std::u32string_view(&c, 1));
}

}  // namespace

double micros(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::micro>(to - from).count();
}

// Cells are stored row by row, so row r, column c, both from 1, is at (r - 1) * cols + c - 1.
Snapshot Snapshot::of(const test::Emulator& emu) {
  Snapshot s;
  s.rows = emu.rows();
  s.cols = emu.cols();
  s.cells.reserve(static_cast<size_t>(s.rows * s.cols));
  for (int r = 1; r <= s.rows; ++r) {
    for (int c = 1; c <= s.cols; ++c) {
      test::TermCell t = emu.cell(r, c);
      Cell cell;
      // Only the first code point of a cell is kept, and an empty cell counts as a blank.
      cell.ch = t.chars.empty() ? U'\0' : t.chars[0];
      if (cell.ch == U'\0') cell.ch = U' ';
      // A blank keeps the initial foreground whatever the terminal holds, so blanks cannot differ
      // by it.
      if (cell.ch != U' ') cell.fg = t.fg;
      cell.bg = t.bg;
      cell.bold = t.bold;
      cell.underline = t.underline;
      cell.blink = t.blink;
      cell.reverse = t.reverse;
      s.cells.push_back(cell);
    }
  }
  return s;
}

// Counts what must be redrawn to turn this screen into the other. Changes in columns 3, 4 and 7 of
// one row are three cells in two runs. Glyph counts come from the new screen, so a cell turned
// blank adds to the cells but not to the glyphs.
Snapshot::Change Snapshot::changed_to(const Snapshot& other) const {
  Change ch;
  bool in_run = false;
  for (size_t i = 0; i < std::min(cells.size(), other.cells.size()); ++i) {
    // A run never crosses a row edge: with 80 columns, changes at indices 79 and 80 are two runs.
    if (i % static_cast<size_t>(cols) == 0) in_run = false;
    if (cells[i] == other.cells[i]) {
      in_run = false;
      continue;
    }
    ++ch.cells;
    if (!in_run) ++ch.runs;
    in_run = true;
    if (other.cells[i].ch != U' ') {
      ++ch.glyph_cells;
      ch.glyph_bytes += static_cast<int>(utf8_of(other.cells[i].ch).size());
    }
  }
  return ch;
}

std::string Snapshot::first_difference(const Snapshot& other) const {
  for (size_t i = 0; i < std::min(cells.size(), other.cells.size()); ++i) {
    const Cell& a = cells[i];
    const Cell& b = other.cells[i];
    if (a == b) continue;
    std::ostringstream os;
    auto show = [&os](const Cell& c) {
      os << "'" << utf8_of(c.ch) << "' fg " << c.fg << " bg " << c.bg << (c.bold ? " bold" : "")
         << (c.blink ? " blink" : "") << (c.reverse ? " reverse" : "")
         << (c.underline ? " underline" : "");
    };
    // With 80 columns, index 85 is row 2, column 6.
    os << "row " << i / static_cast<size_t>(cols) + 1 << " col "
       << i % static_cast<size_t>(cols) + 1 << ": ";
    show(a);
    os << " against ";
    show(b);
    return os.str();
  }
  if (cells.size() != other.cells.size()) return "different sizes";
  return "";
}

PtyProgram::PtyProgram(const Contestant& who) : emu_(kRows, kCols) {
  // Replies from the emulator go back to the program as terminal input. The callback holds this
  // object's address, so the object must stay in place while emu_ can call it.
  emu_.on_reply([this](std::string_view s) {
    if (master_ >= 0) (void)!::write(master_, s.data(), s.size());
  });
  test::PtyOptions options = test::PtyOptions::sized(kRows, kCols);
  options.env = {{"TERM", who.term}};
  if (!who.colorterm.empty()) options.env.emplace_back("COLORTERM", who.colorterm);
  // strace may attach to count system calls while the program idles.
  options.allow_tracing = true;
  std::vector<std::string> argv = {who.path};
  argv.insert(argv.end(), who.args.begin(), who.args.end());
  // Taken before the launch, so times measured from here include starting the process.
  started_ = Clock::now();
  test::PtyLaunch launch = test::launch_on_pty(argv, options);
  master_ = launch.master;
  pid_ = launch.pid;
}

PtyProgram::~PtyProgram() {
  stop();
  if (master_ >= 0) ::close(master_);
}

void PtyProgram::stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
  // Once reaped, the pid may be given to another process; clearing it keeps a second stop() from
  // killing that one.
  pid_ = -1;
}

// Waits up to the timeout for the first bytes only, then reads until nothing more is ready. This
// needs a non-blocking master, or the last read would hang. A result of 0 can mean a timeout, an
// interrupted wait or a program that has gone.
size_t PtyProgram::read_ready(std::chrono::microseconds timeout, Clock::time_point* last) {
  if (master_ < 0) return 0;
  pollfd p{master_, POLLIN, 0};
  struct timespec ts;
  ts.tv_sec = timeout.count() / 1'000'000;
  ts.tv_nsec = (timeout.count() % 1'000'000) * 1000;
  int ready = ppoll(&p, 1, &ts, nullptr);
  if (ready <= 0) return 0;
  size_t got = 0;
  char buf[65536];
  for (;;) {
    ssize_t r = ::read(master_, buf, sizeof buf);
    if (r > 0) {
      // The clock is read before the emulator parses the chunk, so the time of parsing it is not
      // added to its arrival.
      if (last) *last = Clock::now();
      std::string_view chunk(buf, static_cast<size_t>(r));
      emu_.feed(chunk);
      watch_modes(chunk);
      got += static_cast<size_t>(r);
      total_ += static_cast<size_t>(r);
    } else if (r < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EAGAIN, or EIO once the program has gone
    }
  }
  return got;
}

// Follows whether the program has application cursor keys on. The later of the two sequences wins,
// and with neither present the mode stays as it was.
void PtyProgram::watch_modes(std::string_view chunk) {
  std::string seen = tail_ + std::string(chunk);
  size_t set = seen.rfind("\x1b[?1h"), reset = seen.rfind("\x1b[?1l");
  if (set != std::string::npos && (reset == std::string::npos || set > reset)) app_cursor_ = true;
  if (reset != std::string::npos && (set == std::string::npos || reset > set)) app_cursor_ = false;
  // A sequence is five bytes long, so this tail holds the start of one split between reads. A
  // whole one found again stands before all new bytes and cannot override them.
  tail_ = seen.substr(seen.size() > 5 ? seen.size() - 5 : 0);
}

size_t PtyProgram::drain() {
  return read_ready(std::chrono::microseconds(0), nullptr);
}

void PtyProgram::write_input(std::string_view input) {
  size_t done = 0;
  while (done < input.size()) {
    // The pty may take only part of the input, so the rest is offered again, after a wait for room
    // if it is full. Errors other than EAGAIN and EINTR drop what is left without telling the
    // caller.
    ssize_t w = ::write(master_, input.data() + done, input.size() - done);
    if (w > 0) {
      done += static_cast<size_t>(w);
    } else if (w < 0 && errno == EAGAIN) {
      pollfd p{master_, POLLOUT, 0};
      ::poll(&p, 1, 100);
    } else if (w < 0 && errno != EINTR) {
      return;
    }
  }
}

Answer PtyProgram::collect(Clock::time_point from, std::chrono::microseconds quiet,
                           std::chrono::microseconds first_wait) {
  Answer a;
  Clock::time_point last = from;
  bool any = false;
  for (;;) {
    auto since = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - last);
    // Until the first bytes come, the window is the longer of first_wait and quiet; after that it
    // is quiet, counted from the latest bytes. With a quiet of 5 ms and bytes at 12 ms only,
    // collecting ends at about 17 ms, yet last_us is 12000.
    auto window = any ? quiet - since : std::max(first_wait, quiet) - since;
    if (window.count() <= 0) break;
    size_t n = read_ready(window, &last);
    if (n == 0) {
      // ppoll timed out, or the program has gone: either way the answer is over
      if (Clock::now() - last >= (any ? quiet : std::max(first_wait, quiet))) break;
      continue;
    }
    any = true;
    a.bytes += n;
    // A chunk is one read_ready that brought bytes, which may cover several reads.
    ++a.chunks;
  }
  if (any) a.last_us = micros(from, last);
  return a;
}

Answer PtyProgram::answer(std::string_view input, std::chrono::microseconds quiet) {
  // Output left from earlier still reaches the emulator but is not counted in this answer.
  drain();
  Clock::time_point t0 = Clock::now();
  write_input(input);
  return collect(t0, quiet, quiet);
}

bool PtyProgram::answer_until(std::string_view input, const Snapshot& want, size_t expected_bytes,
                              Answer& got, std::chrono::milliseconds timeout) {
  drain();
  got = Answer{};
  Clock::time_point t0 = Clock::now();
  Clock::time_point last = t0;
  Clock::time_point deadline = t0 + timeout;
  write_input(input);
  for (;;) {
    // A wait of 20 ms without output counts as a pause, which prompts a comparison even if fewer
    // bytes than expected came.
    size_t n = read_ready(std::chrono::microseconds(20'000), &last);
    if (n > 0) {
      got.bytes += n;
      ++got.chunks;
    }
    // Snapshots cost more than reads: look only once the bytes the answer
    // took before are in, or when the output has paused.
    if ((n == 0 || got.bytes >= expected_bytes) && Snapshot::of(emu_) == want) break;
    // Checked after the comparison, so a screen that matches on the last look still succeeds. On
    // failure got holds the bytes and chunks so far, but last_us is not set.
    if (Clock::now() > deadline) return false;
  }
  got.last_us = got.bytes > 0 ? micros(t0, last) : 0;
  return true;
}

}  // namespace vx::bench
