// The real program on a pseudo-terminal behind libvterm: the typical use, the
// function keys as the terminal sends them, the help and exit screens cell by
// cell against the screen model, and the terminal as it is left at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tests/calc_terminal.h"
#include "tests/harness/missing_tool.h"
#include "tests/harness/pty_session.h"
#include "tests/harness/screen_match.h"
#include "tests/harness/target_command.h"

namespace vx::test {
namespace {

constexpr std::string_view kF1 = kF1Bytes;
constexpr std::string_view kF5 = kF5Bytes;
constexpr std::string_view kF10 = kF10Bytes;
constexpr std::string_view kShiftF10 = "\x1b[21;2~";
constexpr std::string_view kLeft = "\x1b[D";

class Calculator : public ::testing::Test {
 protected:
  PtySession s{target_command({VELTRANOX_BIN})};

  void SetUp() override {
    ASSERT_TRUE(s.started());
    ASSERT_TRUE(s.wait_until([](const PtySession& p) { return in_field(p, 10); }))
        << s.screen_text();
  }
  bool wait_row(int row, std::string_view text) {
    return s.wait_until(
        [&](const PtySession& p) { return p.row_text(row).find(text) != std::string::npos; });
  }
  bool on_help() { return wait_row(23, "Press any key to return to program"); }
  bool on_main_in_first_field() {
    return s.wait_until([](const PtySession& p) {
      return p.row_text(22).find("<F1=Help>") != std::string::npos && in_field(p, 10);
    });
  }
  bool on_farewell() { return wait_row(11, "DISCLAIMER:"); }
};

TEST_F(Calculator, TypicalUseSolvesAndAnyKeyBringsTheFieldsBack) {
  s.send("3.23\r2500\r0\r29\r\r");
  ASSERT_TRUE(wait_row(20, "HIT ANY KEY TO CONTINUE....")) << s.screen_text();
  EXPECT_EQ(text_at(s, 16, 49, 6), "  66.8");
  s.send("x");
  ASSERT_TRUE(on_main_in_first_field()) << s.screen_text();
  EXPECT_EQ(text_at(s, 10, 55, 9), " 3.23    ");
  s.send("\r\r\r\r\r");
  ASSERT_TRUE(wait_row(16, "66.8"));
  EXPECT_NE(s.row_text(11).find(":  2500"), std::string::npos);
  EXPECT_NE(s.row_text(12).find(":  0"), std::string::npos);
  EXPECT_NE(s.row_text(13).find(":  29"), std::string::npos);
  EXPECT_NE(s.row_text(14).find(":  1"), std::string::npos);
}

TEST_F(Calculator, MainScreenMatchesTheModelCellByCell) {
  s.send("3.23\r2500\r0\r29\r\r");
  ASSERT_TRUE(wait_row(20, "HIT ANY KEY"));
  ASSERT_TRUE(s.settle());
  EXPECT_TRUE(shows_screen(s.screen(), model_after(decode({"3.23\r2500\r0\r29\r\r"}))));
}

TEST_F(Calculator, HelpScreenMatchesTheModelCellByCell) {
  s.send(kF1);
  ASSERT_TRUE(on_help()) << s.screen_text();
  ASSERT_TRUE(s.settle());
  EXPECT_TRUE(shows_screen(s.screen(), model_after(decode({std::string(kF1)}))));
}

// What only a terminal shows of the function keys: the bytes xterm sends for
// them, and for an arrow, reach the traps of the real program, and an exit
// through a modified F10 leaves the terminal clean. Where each key leads from
// every place, and what it keeps, is the flow test's table of journeys.
TEST_F(Calculator, FunctionKeysAsTheTerminalSendsThem) {
  auto in_second_field = [&] {
    return s.wait_until([](const PtySession& p) { return in_field(p, 11); });
  };
  auto reset_to_first_field = [&] {
    return s.wait_until([](const PtySession& p) {
      return in_first_field(p) && p.row_text(10).find(":  0 ") != std::string::npos;
    });
  };
  const struct {
    const char* what;
    std::string_view bytes;
    std::function<bool()> arrived;
  } steps[] = {
      {"F1 in the first field: help", kF1, [&] { return on_help(); }},
      {"an arrow ends the help screen", kLeft, [&] { return on_main_in_first_field(); }},
      {"7 and Enter", "7\r", in_second_field},
      {"F5 in the second field: the values reset", kF5, reset_to_first_field},
      {"Shift+F10: a modified F10 is F10", kShiftF10, [&] { return on_farewell(); }},
  };
  for (const auto& step : steps) {
    ASSERT_TRUE(s.send(step.bytes));
    ASSERT_TRUE(step.arrived()) << step.what << "\n" << s.screen_text();
  }
  leave_exit_screen(s);
}

TEST_F(Calculator, EscapeDigitStandsInForTheFunctionKeys) {
  s.send(
      "\x1b"
      "1");
  ASSERT_TRUE(on_help()) << s.screen_text();
  s.send(
      "\x1b"
      "0");
  leave_exit_screen(s);
}

// The program asks the terminal to bracket a paste, and a paste is text: a
// pasted F10 or Escape then 1 ends and opens nothing, while its digits and
// line ends fill the fields as typed.
TEST_F(Calculator, APasteIsTypedAndItsFunctionKeysDoNothing) {
  EXPECT_NE(s.raw().find("\x1b[?2004h"), std::string::npos) << "bracketed paste not asked for";
  s.send(
      "\x1b[200~3.23\x1b[21~\r\x1b"
      "12500\r\x1b[201~");
  ASSERT_TRUE(s.wait_until([](const PtySession& p) { return in_field(p, 12); })) << s.screen_text();
  ASSERT_TRUE(s.settle());
  EXPECT_TRUE(shows_screen(s.screen(), model_after(decode({"3.23\r12500\r"}))));
  s.send(kF1);  // typed, not pasted: a function key again
  ASSERT_TRUE(on_help()) << s.screen_text();
}

// The one test that waits out the exit screen's real pause.
TEST_F(Calculator, ExitScreenMatchesTheModelAndTheTerminalIsLeftAsFound) {
  auto sent = std::chrono::steady_clock::now();
  s.send(kF10);
  ASSERT_TRUE(on_farewell());
  ASSERT_TRUE(wait_row(21, "Press any key to exit this screen"));
  // A second after F10 came, give or take the clock's millisecond; a busy
  // machine can only make it later.
  EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(990));
  ASSERT_TRUE(s.settle());
  // The model at the same point: the prompt after the pause.
  EXPECT_TRUE(shows_screen(s.screen(), model_after({KeyPress::extended(scan::kF10)})));
  EXPECT_TRUE(s.alt_screen());
  EXPECT_FALSE(s.cursor_visible());
  s.send(kF1);  // no longer trapped: ends the program like any key
  auto status = s.wait_exit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, ExitStatus::exit_code(0));
  EXPECT_FALSE(s.alt_screen()) << "back on the main screen";
  EXPECT_TRUE(s.cursor_visible());
  ASSERT_TRUE(s.termios().has_value());
  EXPECT_TRUE(same_termios(*s.termios(), fresh_termios()));
}

// Keys typed while the program was still starting: the traps were off, so
// F1 is an ordinary key, the first key of the axle field ("0"), and the
// digit follows it.
TEST(CalculatorStart, KeysTypedBeforeTheProgramStartsAreOrdinaryKeys) {
  PtyOptions options;
  options.typed_ahead = std::string(kF1Bytes) + "7";
  PtySession s(target_command({VELTRANOX_BIN}), options);
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.wait_until([](const PtySession& p) {
    return in_first_field(p) && text_at(p, 10, 55, 2) == "07";
  })) << s.screen_text();
  ASSERT_TRUE(s.settle());
  EXPECT_EQ(s.row_text(23).find("Press any key to return"), std::string::npos)
      << "the help screen came up";
  ASSERT_TRUE(s.send(kF1Bytes));  // now the traps are armed
  ASSERT_TRUE(s.wait_for_text("Press any key to return to program")) << s.screen_text();
  end_normally(s);
}

// Every cell blank in the terminal's default colours: what a terminal
// without an alternate screen must be left with.
::testing::AssertionResult blank_in_default_colors(const PtySession& s,
                                                   std::string_view first_row = "") {
  for (int r = 1; r <= s.screen().rows(); ++r) {
    for (int c = 1; c <= s.screen().cols(); ++c) {
      TermCell cell = s.cell(r, c);
      std::string want = r == 1 && c <= static_cast<int>(first_row.size())
                             ? std::string(1, first_row[c - 1])
                             : " ";
      if (cell.utf8() != want || cell.fg != TermColor::default_color() ||
          cell.bg != TermColor::default_color() || cell.blink) {
        return ::testing::AssertionFailure()
               << "row " << r << " col " << c << ": " << describe(cell) << "\n"
               << s.screen_text();
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(CalculatorEnd, WithoutAnAlternateScreenTheTerminalIsLeftBlankInItsDefaultColors) {
  // A window larger than the screen too, whose margin the program paints.
  for (auto [rows, cols] : {std::pair{25, 80}, {30, 100}}) {
    SCOPED_TRACE(::testing::Message() << cols << "x" << rows);
    PtyOptions options = PtyOptions::sized(rows, cols);
    options.alt_screen = false;  // the program draws on the terminal's only screen
    PtySession s(target_command({VELTRANOX_BIN}), options);
    ASSERT_TRUE(s.wait_for_text("VELTRANOX")) << s.screen_text();
    ASSERT_TRUE(s.settle());
    end_normally(s);
    EXPECT_TRUE(blank_in_default_colors(s));
  }
  // Where the cursor ends is left out here: libvterm without an alternate
  // screen still restores, at the end, the cursor saved at the start. GNU
  // screen (below) keeps it where the program put it.
}

// GNU screen with altscreen off, its Debian default: the program's last
// screen is what the shell is left with. Its prompt must start at the top
// left on a blank screen in the default colours.
TEST(CalculatorEnd, InGnuScreenWithoutAltscreenThePromptStartsTopLeftOnABlankScreen) {
  if (!on_path("screen")) VX_SKIP_MISSING_TOOL() << "GNU screen is not installed";
  namespace fs = std::filesystem;
  std::string dir_template = (fs::temp_directory_path() / "vx-screen-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir_template.data()), nullptr);
  const fs::path dir = dir_template;  // mode 700, as screen wants its socket directory
  {
    std::ofstream rc(dir / "screenrc");
    rc << "startup_message off\naltscreen off\nhardstatus off\n";
  }
  PtyOptions options;
  options.env = {{"SCREENDIR", (dir / "sockets").string()}, {"HOME", dir.string()}};
  // The window: the program, then a shell's prompt where the cursor is left,
  // then a wait for Enter.
  PtySession s({"screen", "-c", (dir / "screenrc").string(), "sh", "-c",
                shell_words(target_command({VELTRANOX_BIN})) + "; printf '$ '; read x"},
               options);
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.wait_until(in_first_field, std::chrono::seconds(10))) << s.screen_text();
  ASSERT_TRUE(s.send("3.23\r"));
  ASSERT_TRUE(s.wait_until([](const PtySession& p) { return in_field(p, 11); }));
  ASSERT_TRUE(s.send(kF10Bytes));
  ASSERT_TRUE(s.wait_for_text("DISCLAIMER:")) << s.screen_text();
  ASSERT_TRUE(s.send(kCtrlKBytes));
  ASSERT_TRUE(s.wait_for_text("Press any key to exit this screen")) << s.screen_text();
  ASSERT_TRUE(s.send("q"));
  ASSERT_TRUE(s.wait_until([](const PtySession& p) { return p.row_text(1).starts_with("$ "); }))
      << s.screen_text();
  ASSERT_TRUE(s.settle());
  EXPECT_TRUE(blank_in_default_colors(s, "$ "));
  EXPECT_EQ(s.screen().cursor(), std::make_pair(1, 3));
  // Enter ends the shell, the window and screen with it.
  ASSERT_TRUE(s.send("\r"));
  EXPECT_TRUE(s.wait_exit().has_value());
  fs::remove_all(dir);
}

// A program before this one left mouse reporting on (X10 mode, CSI M and
// three bytes per click). The program turns it off, and a report that was
// already on its way is not typed into the field.
TEST(CalculatorMouse, MouseReportingLeftOnIsTurnedOffAndItsReportsAreNoKeys) {
  std::vector<std::string> argv = {"/bin/sh", "-c", "printf '\\033[?1000h'; exec \"$0\" \"$@\""};
  std::ranges::copy(target_command({VELTRANOX_BIN}), std::back_inserter(argv));
  PtySession s(argv);
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.wait_until(in_first_field)) << s.screen_text();
  EXPECT_FALSE(s.mouse_reporting());
  ASSERT_TRUE(s.send("\x1b[M !!7"));
  ASSERT_TRUE(s.wait_until([](const PtySession& p) { return text_at(p, 10, 55, 2) == "7 "; }))
      << s.screen_text();
  EXPECT_EQ(s.row_text(10).find('!'), std::string::npos) << s.row_text(10);
}

TEST(CalculatorWindow, A24RowWindowShowsRows1To24) {
  PtySession s(target_command({VELTRANOX_BIN}), PtyOptions::sized(24, 80));
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.wait_until([](const PtySession& p) {
    return p.row_text(23).rfind("╚", 0) == 0 &&
           p.row_text(2).find("VELTRANOX") != std::string::npos;
  })) << s.screen_text();
  EXPECT_NE(s.row_text(22).find("<F10=Exit>"), std::string::npos);
}

}  // namespace
}  // namespace vx::test
