// The program in a real graphical terminal: xterm on an X server of its own
// (Xvfb), real key events sent by xdotool through XTEST, and the screen read
// back from screenshots (ImageMagick's import) and compared cell by cell with
// the screen model: the background of every cell, and the ink of every glyph
// in its colour.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "backends/vt/color_codes.h"
#include "console/cp437.h"
#include "console/palette.h"
#include "tests/calc_terminal.h"
#include "tests/harness/missing_tool.h"
#include "tests/harness/shell_command.h"
#include "tests/harness/target_command.h"

extern char** environ;

namespace vx::test {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// Starts argv with extra variables in the environment; keep_fd stays open
// in the child. Output goes to /dev/null.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            int keep_fd = -1) {
  std::vector<std::string> all_env;
  for (char** e = environ; e && *e; ++e) {
    std::string_view entry = *e;
    std::string_view name = entry.substr(0, entry.find('='));
    // The terminal's own, not the test's: xterm sets TERM, the test the rest.
    if (name == "TERM" || name == "COLORTERM" || name == "TMUX" || name == "STY" ||
        name == "DISPLAY" || name == "LANG" || name.starts_with("LC_")) {
      continue;
    }
    all_env.emplace_back(entry);
  }
  all_env.insert(all_env.end(), env.begin(), env.end());
  std::vector<char*> args, envp;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const auto& e : all_env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    for (int fd = 3; fd < 256; ++fd) {
      if (fd != keep_fd) close(fd);
    }
    execvpe(args[0], args.data(), envp.data());
    _exit(127);
  }
  return pid;
}

// Waits for pid to end; its status, or nullopt on timeout.
std::optional<int> wait_for_exit(pid_t pid, milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    if (Clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(milliseconds(10));
  }
}

void end_process(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  if (!wait_for_exit(pid, milliseconds(2000))) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

// An X server of our own on a display it picks itself (-displayfd), ended
// with the test.
class XServer {
 public:
  XServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                  "-nolisten", "tcp", "-noreset"},
                 {}, fds[1]);
    close(fds[1]);
    // The display number, written once the server takes clients.
    std::string number;
    char c;
    auto deadline = Clock::now() + std::chrono::seconds(10);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    while (Clock::now() < deadline) {
      ssize_t n = read(fds[0], &c, 1);
      if (n == 1 && c == '\n') break;
      if (n == 1) {
        number += c;
      } else if (n == 0) {
        break;
      } else {
        std::this_thread::sleep_for(milliseconds(5));
      }
    }
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~XServer() { end_process(pid_); }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  const std::string& display() const { return display_; }
  // A command line run against this server, ended if it takes longer than
  // 20 s (an X tool waiting on a server that does not answer).
  std::string run(const std::string& command) const {
    return shell_output("DISPLAY=" + display_ + " timeout 20 " + command + " 2>/dev/null");
  }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

struct Image {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;
  Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A binary PPM (P6, maxval 255).
std::optional<Image> parse_ppm(const std::string& data) {
  std::istringstream in(data);
  std::string magic;
  int w = 0, h = 0, maxval = 0;
  if (!(in >> magic >> w >> h >> maxval) || magic != "P6" || maxval != 255 || w <= 0 || h <= 0) {
    return std::nullopt;
  }
  in.get();  // the one blank after the header
  size_t start = static_cast<size_t>(in.tellg());
  if (data.size() < start + static_cast<size_t>(w) * h * 3) return std::nullopt;
  Image img;
  img.width = w;
  img.height = h;
  img.pixels.resize(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < img.pixels.size(); ++i) {
    const auto* p = reinterpret_cast<const uint8_t*>(data.data() + start + 3 * i);
    img.pixels[i] = {p[0], p[1], p[2]};
  }
  return img;
}

std::string hex(Rgb c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.r, c.g, c.b);
  return buf;
}

// What xterm paints for text colour c in the colour form the program uses
// there: the classic value itself, or the colour of xterm's fixed palette
// entry that the program picks.
Rgb painted(ColorForm form, int c) {
  if (form == ColorForm::DIRECT) return kClassicPalette[c];
  return fixed_256_value(nearest_fixed_256(kClassicPalette[c]));
}

// One cell of the screenshot: its background (its commonest colour), and
// the commonest other colour if there is any ink.
struct CellLook {
  Rgb bg;
  std::optional<Rgb> ink;
};

CellLook look(const Image& img, int row, int col, int cw, int ch) {
  std::map<uint32_t, int> counts;
  for (int y = (row - 1) * ch; y < row * ch; ++y) {
    for (int x = (col - 1) * cw; x < col * cw; ++x) {
      Rgb p = img.at(x, y);
      ++counts[(uint32_t{p.r} << 16) | (uint32_t{p.g} << 8) | p.b];
    }
  }
  auto rgb = [](uint32_t k) {
    return Rgb{static_cast<uint8_t>(k >> 16), static_cast<uint8_t>(k >> 8),
               static_cast<uint8_t>(k)};
  };
  uint32_t bg = 0, ink = 0;
  int bg_n = -1, ink_n = 0;
  for (auto [k, n] : counts) {
    if (n > bg_n) {
      bg = k;
      bg_n = n;
    }
  }
  for (auto [k, n] : counts) {
    if (k != bg && n > ink_n) {
      ink = k;
      ink_n = n;
    }
  }
  return {rgb(bg), ink_n > 0 ? std::optional<Rgb>(rgb(ink)) : std::nullopt};
}

// Every cell of the 80x25 screenshot against the model; "" when they agree.
// A blinking glyph may be in its off phase, so only its background counts.
std::string differences(const Image& img, const Screen& model, ColorForm form) {
  if (img.width % kCols != 0 || img.height % kRows != 0) {
    return "window of " + std::to_string(img.width) + "x" + std::to_string(img.height) +
           " pixels is not 80x25 whole cells";
  }
  int cw = img.width / kCols, ch = img.height / kRows;
  std::ostringstream out;
  int bad = 0;
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      const Cell& want = model.at(r, c);
      CellLook got = look(img, r, c, cw, ch);
      Rgb bg = painted(form, want.bg & 7);
      Rgb fg = painted(form, want.fg & 15);
      bool blank = cp437_unicode(want.ch) == U' ';
      bool blinking = (want.fg & 16) != 0;
      bool ok = got.bg == bg;
      if (!blinking) ok = ok && (blank ? !got.ink : got.ink == fg);
      if (!ok && ++bad <= 4) {
        out << " cell " << r << "," << c << " '" << cp437_utf8(want.ch) << "': background "
            << hex(got.bg) << " ink " << (got.ink ? hex(*got.ink) : "none") << ", want " << hex(bg)
            << (blank || blinking ? "" : " ink " + hex(fg)) << ";";
      }
    }
  }
  if (bad == 0) return "";
  return std::to_string(bad) + " cells differ:" + out.str();
}

// xterm running the program, with its window and the means to type and look.
class XtermSession {
 public:
  XtermSession(const XServer& x, const std::string& term, const std::string& status_file) : x_(x) {
    // A core-font-free, unsmoothed monospace font, so that ink is exactly
    // the foreground colour; no border, no scrollbar, no window manager.
    pid_ = spawn({"xterm", "-geometry", "80x25+0+0", "-b", "0", "+sb", "-tn", term, "-fa",
                  "DejaVu Sans Mono:size=9:antialias=false:hinting=false", "-xrm",
                  "XTerm*cursorBlink: false", "-e", "/bin/sh", "-c",
                  shell_words(target_command({VELTRANOX_BIN})) + "; echo $? > \"$0\"", status_file},
                 {"DISPLAY=" + x.display(), "LANG=C.UTF-8"});
    window_ = x.run("xdotool search --sync --pid " + std::to_string(pid_));
    window_ = window_.substr(0, window_.find('\n'));
    // Keys go where the pointer is: there is no window manager to give
    // focus. (Off the window first: --sync waits for the pointer to move.)
    if (!window_.empty()) x.run("xdotool mousemove 1000 700 mousemove --sync 40 40");
  }
  ~XtermSession() { end_process(pid_); }

  bool started() const { return !window_.empty(); }
  pid_t pid() const { return pid_; }
  void key(const std::string& keysym) const { x_.run("xdotool key --delay 20 " + keysym); }
  std::optional<Image> shot() const {
    return parse_ppm(x_.run("import -window " + window_ + " -depth 8 ppm:-"));
  }
  // Screenshots until the window shows the model; the differences of the
  // last one otherwise.
  std::string await(const Screen& model, ColorForm form,
                    milliseconds timeout = milliseconds(8000)) const {
    auto deadline = Clock::now() + timeout;
    std::string last = "no screenshot";
    do {
      if (auto img = shot()) {
        last = differences(*img, model, form);
        if (last.empty()) return "";
      }
      std::this_thread::sleep_for(milliseconds(50));
    } while (Clock::now() < deadline);
    return last;
  }
  void forget() { pid_ = -1; }

 private:
  const XServer& x_;
  pid_t pid_ = -1;
  std::string window_;
};

bool tools_missing(std::string& which) {
  for (const char* tool : {"Xvfb", "xterm", "xdotool", "import"}) {
    if (!on_path(tool)) which += std::string(which.empty() ? "" : ", ") + tool;
  }
  return !which.empty();
}

std::string temp_path(const std::string& name) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/vx-xterm-" + std::to_string(getpid()) + "-" +
         name;
}

TEST(Xterm, RealKeysAndTheScreenAsPainted) {
  std::string missing;
  if (tools_missing(missing)) VX_SKIP_MISSING_TOOL() << "not installed: " << missing;
  XServer x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  const std::string status_file = temp_path("status");
  std::filesystem::remove(status_file);

  // xterm's usual terminal type: the nearest of its fixed 256 colours (xterm
  // clears COLORTERM for its children, so 24-bit colour needs TERM=xterm-direct).
  {
    XtermSession xt(x, "xterm-256color", status_file);
    ASSERT_TRUE(xt.started()) << "no xterm window";
    const ColorForm form = ColorForm::CUBE256;
    // Each step: the key as xdotool names it and as the program reads it.
    struct Step {
      const char* keysym;
      KeyPress key;
      const char* what;
    };
    const Step steps[] = {
        {"F1", KeyPress::extended(scan::kF1), "the help screen after F1"},
        {"Return", KeyPress::character(kEnter), "back on the main screen"},
        {"shift+F1", KeyPress::extended(scan::kShiftF1), "help after Shift+F1"},
        {"Return", KeyPress::character(kEnter), "main screen"},
        {"3", KeyPress::character('3'), "a digit in the first field"},
        {"Return", KeyPress::character(kEnter), "on to the second field"},
        {"Delete", KeyPress::extended(scan::kDelete), "Delete in the second field"},
        {"Insert", KeyPress::extended(scan::kInsert), "Insert"},
        {"5", KeyPress::character('5'), "a digit after Insert"},
        {"F5", KeyPress::extended(scan::kF5), "F5 clears all"},
        {"F10", KeyPress::extended(scan::kF10), "the exit screen's prompt after the pause"},
    };
    std::vector<KeyPress> keys;
    // The title's cells, the red cursor cell of the first field and all the
    // rest, before any key.
    ASSERT_EQ(xt.await(model_after(keys), form), "") << "main screen at start";
    for (const Step& s : steps) {
      xt.key(s.keysym);
      keys.push_back(s.key);
      ASSERT_EQ(xt.await(model_after(keys), form), "") << s.what;
    }
    xt.key("Return");  // the last key: the program ends, and xterm with it
    auto status = wait_for_exit(xt.pid(), milliseconds(5000));
    ASSERT_TRUE(status.has_value()) << "xterm did not end with the program";
    xt.forget();
    std::ifstream f(status_file);
    int code = -1;
    f >> code;
    EXPECT_EQ(code, 0) << "the program's exit status";
  }
  std::filesystem::remove(status_file);

  // 24-bit colour where the terminal type says so: the classic values
  // themselves, whatever xterm's own palette.
  if (access("/usr/share/terminfo/x/xterm-direct", R_OK) != 0 &&
      access("/lib/terminfo/x/xterm-direct", R_OK) != 0) {
    VX_SKIP_MISSING_TOOL()
        << "no terminfo entry xterm-direct (ncurses-term): 24-bit colour not tried";
  }
  {
    XtermSession xt(x, "xterm-direct", status_file);
    ASSERT_TRUE(xt.started()) << "no xterm window";
    EXPECT_EQ(xt.await(model_after({}), ColorForm::DIRECT), "") << "main screen in 24-bit";
  }
  std::filesystem::remove(status_file);
}

}  // namespace
}  // namespace vx::test
