// The real program on a pseudo-terminal behind libvterm: the typical use, each
// function key from the main screen, from inside a field and from the help
// screen, the help and exit screens cell by cell against the screen model,
// and the terminal as it is left at the end.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <string>

#include "calc/flow.h"
#include "console/cp437.h"
#include "console/scripted_platform.h"
#include "tests/harness/pty_session.h"

namespace vx::test {
namespace {

constexpr std::string_view kF1 = "\x1bOP";
constexpr std::string_view kF5 = "\x1b[15~";
constexpr std::string_view kF10 = "\x1b[21~";
constexpr std::string_view kShiftF10 = "\x1b[21;2~";
constexpr std::string_view kLeft = "\x1b[D";

// The termios of a pseudo-terminal nobody has touched: what the program
// found when it started.
struct termios fresh_termios() {
  int master = -1, slave = -1;
  struct termios t {};
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) == 0) {
    tcgetattr(slave, &t);
    close(master);
    close(slave);
  }
  return t;
}

// The screen model after the same keys, in-process: what the terminal must show.
Screen model_after(std::string_view keys) {
  ScriptedPlatform platform;
  platform.key_gap_ms = 1;
  Console con(platform);
  Screen last;
  platform.on_wait = [&](const Screen& s) { last = s; };
  // Keys as the decoder delivers them for the byte forms used here.
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys.substr(i, kF1.size()) == kF1) {
      platform.type(KeyPress::extended(scan::kF1));
      i += kF1.size() - 1;
    } else {
      platform.type(KeyPress::character(static_cast<uint8_t>(keys[i])));
    }
  }
  try {
    run_calculator(con);
  } catch (const ScriptExhausted&) {
  }
  return last;
}

// n cells of row r from column c, as UTF-8.
std::string text_at(const PtySession& s, int r, int c, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s.cell(r, c + i).utf8();
  return out;
}

int ansi_index(int pc) {
  return std::array{0, 4, 2, 6, 1, 5, 3, 7}[pc & 7];
}

// Every cell of rows 1..rows as the terminal shows it against the model:
// glyph, colours and blink.
::testing::AssertionResult shows_model(const PtySession& s, const Screen& model, int rows) {
  auto out = ::testing::AssertionFailure();
  int bad = 0;
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      const Cell& want = model.at(r, c);
      TermCell got = s.cell(r, c);
      char32_t glyph = cp437_unicode(want.ch);
      int fg = ansi_index(want.fg) + ((want.fg & 8) ? 8 : 0);
      int bg = ansi_index(want.bg);
      bool ok = got.chars == std::u32string(1, glyph) && got.fg == TermColor::indexed(fg) &&
                got.bg == TermColor::indexed(bg) && got.blink == (want.fg >= 16);
      if (!ok && ++bad <= 5) {
        out << "\nrow " << r << " col " << c << ": got '" << got.utf8() << "' " << got.fg << "/"
            << got.bg << (got.blink ? " blink" : "") << ", want " << describe(want);
      }
    }
  }
  if (bad == 0) return ::testing::AssertionSuccess();
  return out << "\n(" << bad << " cells differ)\n" << s.screen_text();
}

class Calculator : public ::testing::Test {
 protected:
  PtySession s{{VELTRANOX_BIN}};

  void SetUp() override {
    ASSERT_TRUE(s.started());
    ASSERT_TRUE(s.wait_until([](const PtySession& p) { return in_field(p, 10); }))
        << s.screen_text();
  }
  // The field on row r is open: its cursor cell blinks white on red.
  static bool in_field(const PtySession& p, int row) {
    for (int col = 55; col <= 63; ++col) {
      TermCell c = p.cell(row, col);
      if (c.blink && c.bg == TermColor::indexed(1)) return true;
    }
    return false;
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
  EXPECT_TRUE(shows_model(s, model_after("3.23\r2500\r0\r29\r\r"), 25));
}

TEST_F(Calculator, HelpScreenMatchesTheModelCellByCell) {
  s.send(kF1);
  ASSERT_TRUE(on_help()) << s.screen_text();
  ASSERT_TRUE(s.settle());
  EXPECT_TRUE(shows_model(s, model_after(kF1), 25));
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
  ScriptedPlatform platform;
  Console con(platform);
  Screen model;
  platform.on_wait = [&](const Screen& sc) { model = sc; };
  platform.type(KeyPress::extended(scan::kF10));
  try {
    run_calculator(con);
  } catch (const ScriptExhausted&) {
  }
  EXPECT_TRUE(shows_model(s, model, 25));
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
