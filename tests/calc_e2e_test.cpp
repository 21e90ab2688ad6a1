// The real program on a pseudo-terminal behind libvterm: the typical use, each
// function key from the main screen, from inside a field and from the help
// screen, the help and exit screens cell by cell against the screen model,
// and the terminal as it is left at the end.
#include <gtest/gtest.h>

#include <string>

#include "tests/calc_terminal.h"
#include "tests/harness/pty_session.h"

namespace vx::test {
namespace {

constexpr std::string_view kF1 = kF1Bytes;
constexpr std::string_view kF5 = kF5Bytes;
constexpr std::string_view kF10 = kF10Bytes;
constexpr std::string_view kShiftF10 = "\x1b[21;2~";
constexpr std::string_view kLeft = "\x1b[D";

class Calculator : public ::testing::Test {
 protected:
  PtySession s{{VELTRANOX_BIN}};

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
  // From the exit screen: the prompt, one key, and a clean end.
  void end_from_exit_screen() {
    ASSERT_TRUE(on_farewell()) << s.screen_text();
    ASSERT_TRUE(wait_row(21, "Press any key to exit this screen")) << s.screen_text();
    s.send("q");
    auto status = s.wait_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, ExitStatus::exit_code(0));
  }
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
  EXPECT_TRUE(shows_model(s, model_after(decode({"3.23\r2500\r0\r29\r\r"}))));
}

TEST_F(Calculator, HelpScreenMatchesTheModelCellByCell) {
  s.send(kF1);
  ASSERT_TRUE(on_help()) << s.screen_text();
  ASSERT_TRUE(s.settle());
  EXPECT_TRUE(shows_model(s, model_after(decode({std::string(kF1)}))));
}

TEST_F(Calculator, FunctionKeysFromTheMainScreen) {
  s.send(kF1);
  ASSERT_TRUE(on_help());
  s.send(std::string(kLeft));  // any key returns
  ASSERT_TRUE(on_main_in_first_field()) << s.screen_text();
  s.send("7\r");
  ASSERT_TRUE(s.wait_until([](const PtySession& p) { return in_field(p, 11); }));
  s.send(kF5);
  ASSERT_TRUE(on_main_in_first_field());
  EXPECT_NE(s.row_text(10).find(":  0 "), std::string::npos) << s.row_text(10);
  s.send(kF10);
  end_from_exit_screen();
}

TEST_F(Calculator, FunctionKeysFromInsideAField) {
  s.send("3.23\r25");  // the RPM field is being edited
  ASSERT_TRUE(wait_row(11, "25"));
  s.send(kF1);
  ASSERT_TRUE(on_help()) << s.screen_text();
  s.send("k");
  ASSERT_TRUE(on_main_in_first_field());
  EXPECT_NE(s.row_text(10).find(":  3.23"), std::string::npos);
  s.send("\r9");
  ASSERT_TRUE(wait_row(11, "9"));
  s.send(kF5);
  ASSERT_TRUE(on_main_in_first_field());
  EXPECT_NE(s.row_text(10).find(":  0 "), std::string::npos);
  s.send("4");
  ASSERT_TRUE(wait_row(10, ": 4"));
  s.send(kShiftF10);  // a modified F10 is F10
  end_from_exit_screen();
}

TEST_F(Calculator, FunctionKeysFromTheHelpScreen) {
  s.send("5\r");
  ASSERT_TRUE(s.wait_until([](const PtySession& p) { return in_field(p, 11); }));
  s.send(kF1);
  ASSERT_TRUE(on_help());
  s.send(kF5);
  ASSERT_TRUE(on_main_in_first_field()) << s.screen_text();
  EXPECT_NE(s.row_text(10).find(":  0 "), std::string::npos);
  s.send(kF1);
  ASSERT_TRUE(on_help());
  s.send(kF10);
  end_from_exit_screen();
}

TEST_F(Calculator, EscapeDigitStandsInForTheFunctionKeys) {
  s.send(
      "\x1b"
      "1");
  ASSERT_TRUE(on_help()) << s.screen_text();
  s.send(
      "\x1b"
      "0");
  end_from_exit_screen();
}

TEST_F(Calculator, ExitScreenMatchesTheModelAndTheTerminalIsLeftAsFound) {
  s.send(kF10);
  ASSERT_TRUE(on_farewell());
  ASSERT_TRUE(wait_row(21, "Press any key to exit this screen"));
  ASSERT_TRUE(s.settle());
  // The model at the same point: the prompt after the pause.
  EXPECT_TRUE(shows_model(s, model_after({KeyPress::extended(scan::kF10)})));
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

// A program before this one left mouse reporting on (X10 mode, CSI M and
// three bytes per click). The program turns it off, and a report that was
// already on its way is not typed into the field.
TEST(CalculatorMouse, MouseReportingLeftOnIsTurnedOffAndItsReportsAreNoKeys) {
  PtySession s({"/bin/sh", "-c", "printf '\\033[?1000h'; exec \"$0\"", VELTRANOX_BIN});
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.wait_until(in_first_field)) << s.screen_text();
  EXPECT_FALSE(s.mouse_reporting());
  ASSERT_TRUE(s.send("\x1b[M !!7"));
  ASSERT_TRUE(s.wait_until([](const PtySession& p) { return text_at(p, 10, 55, 2) == "7 "; }))
      << s.screen_text();
  EXPECT_EQ(s.row_text(10).find('!'), std::string::npos) << s.row_text(10);
}

TEST(CalculatorWindow, A24RowWindowShowsRows1To24) {
  PtySession s({VELTRANOX_BIN}, PtyOptions{24, 80, {}});
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.wait_until([](const PtySession& p) {
    return p.row_text(23).rfind("╚", 0) == 0 &&
           p.row_text(2).find("VELTRANOX") != std::string::npos;
  })) << s.screen_text();
  EXPECT_NE(s.row_text(22).find("<F10=Exit>"), std::string::npos);
}

}  // namespace
}  // namespace vx::test
