// The line editor driven by scripted keys on the screen model: the first-key
// rule, every key of the loop, the length limit and its bell, the cells left
// on screen (glyphs and colours) while editing and after Enter, and traps that
// take control away in the middle of an edit.
#include "input5/field_editor.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/console_fixture.h"

namespace vx::test {
namespace {

constexpr int kRow = 5;
constexpr int kCol = 10;
// The caller's colours at entry, so that cells the editor leaves alone show.
constexpr int kCallerFg = 14;
constexpr int kCallerBg = 2;

// Keys written as text: each character is itself, "{Name}" is a named key.
std::vector<KeyPress> keys(std::string_view script) {
  static const std::map<std::string, KeyPress, std::less<>> named = {
      {"Enter", KeyPress::character(kEnter)},      {"BS", KeyPress::character(kBackspace)},
      {"Esc", KeyPress::character(kEscape)},       {"Left", KeyPress::extended(scan::kLeft)},
      {"Right", KeyPress::extended(scan::kRight)}, {"Del", KeyPress::extended(scan::kDelete)},
      {"Ins", KeyPress::extended(scan::kInsert)},  {"Home", KeyPress::extended(scan::kHome)},
      {"End", KeyPress::extended(scan::kEnd)},     {"Up", KeyPress::extended(scan::kUp)},
      {"Down", KeyPress::extended(scan::kDown)},   {"PgUp", KeyPress::extended(scan::kPgUp)},
      {"F1", KeyPress::extended(scan::kF1)},       {"F2", KeyPress::extended(scan::kF1 + 1)},
      {"F5", KeyPress::extended(scan::kF5)},       {"F12", KeyPress::extended(scan::kF12)},
  };
  std::vector<KeyPress> out;
  for (size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '{') {
      out.push_back(KeyPress::character(static_cast<uint8_t>(script[i])));
      continue;
    }
    size_t close = script.find('}', i);
    auto it = named.find(script.substr(i + 1, close - i - 1));
    if (close == std::string_view::npos || it == named.end()) {
      ADD_FAILURE() << "bad key script: " << script;
      return out;
    }
    out.push_back(it->second);
    i = close;
  }
  return out;
}

KeyPress ext_key(uint8_t scan) {
  return KeyPress::extended(scan);
}

// One character per cell: '.' normal colours (11 on 1), '#' the cursor cell
// (23 on 12), 'o' the caller's colours, '-' never written, '?' anything else.
std::string attrs(const Screen& s, int row, int col, int n) {
  std::string out;
  for (int c = col; c < col + n; ++c) {
    const Cell& cell = s.at(row, c);
    if (cell.fg == 11 && cell.bg == 1) {
      out += '.';
    } else if (cell.fg == 23 && cell.bg == 12) {
      out += '#';
    } else if (cell.fg == kCallerFg && cell.bg == kCallerBg) {
      out += 'o';
    } else if (cell == Cell{}) {
      out += '-';
    } else {
      out += '?';
    }
  }
  return out;
}

class FieldEditorTest : public ConsoleTest {
 protected:
  std::string text = " 12.5";  // number_text(12.5), as a numeric field gives it
  int16_t max_length = 8;

  // Where and in what colours a caller leaves the cursor before a field.
  void place(int col = kCol) {
    con.set_color(kCallerFg, kCallerBg);
    con.move_cursor(kRow, col);
  }
  void script(std::string_view s) {
    for (KeyPress k : keys(s)) platform.type(k);
  }
  std::string attrs(int col, int n) const { return test::attrs(screen(), kRow, col, n); }
};

// Each case starts from the text " 12.5" at column 10 and types its keys. A
// script that ends without Enter leaves the editor waiting for the next key,
// and the state is checked there.
struct EditCase {
  const char* name;
  const char* keys;
  std::string text;
  int pos;
  EditMode mode;
  int bells;
  std::string glyphs;  // the field's max_length + 1 cells from column 10
  std::string cells;   // their colours, as attrs() draws them
  int16_t max_length = 8;
};

void PrintTo(const EditCase& c, std::ostream* os) {
  *os << c.name << " \"" << c.keys << '"';
}

class FieldEditorEdits : public FieldEditorTest, public ::testing::WithParamInterface<EditCase> {};

constexpr EditMode OVR = EditMode::OVERTYPE;
constexpr EditMode INS = EditMode::INSERT;

// clang-format off
const EditCase kEditCases[] = {
    // Entry, before any key: the text in the caller's colours, cursor on its first cell.
    {"Entry", "", " 12.5", 1, OVR, 0, " 12.5    ", "#oooo----"},
    // Finish: the text again in the normal colours; cursor just after it.
    {"EnterFirstKeepsText", "{Enter}", " 12.5", 1, OVR, 0, " 12.5    ", ".....----"},
    {"EnterLeavesCursorCellAfterText", "7{Enter}", "7", 2, OVR, 0, "7        ", ".#......."},
    {"EnterOverwritesCursorCellInText", "12{Left}{Enter}", "12", 2, OVR, 0,
     "12       ", "........."},
    {"EnterReturnsEmptiedText", "1{BS}{Enter}", "", 1, OVR, 0, "         ", "#........"},
    // The first key.
    {"DigitStartsNewText", "7", "7", 2, OVR, 0, "7        ", ".#......."},
    {"PeriodStartsNewText", ".", ".", 2, OVR, 0, ".        ", ".#......."},
    {"LettersAcceptedAfterFirstKey", "7ab", "7ab", 4, OVR, 0, "7ab      ", "...#....."},
    {"BlankAndSignsStored", "1 -+", "1 -+", 5, OVR, 0, "1 -+     ", "....#...."},
    // Control codes are stored unfiltered; their echo acts as a code.
    {"BellCodeStoredAndRings", "1\a", "1\a", 3, OVR, 1, "1        ", "..#......"},
    // Overtype.
    {"OvertypeReplacesInMiddle", "123{Left}{Left}x", "1x3", 3, OVR, 0, "1x3      ", "..#......"},
    {"OvertypeFullTextRefusesAtEnd", "123456789", "12345678", 9, OVR, 1,
     "12345678 ", "........#"},
    {"OvertypeFullTextReplaces", "12345678{Left}x", "1234567x", 9, OVR, 0,
     "1234567x ", "........#"},
    // Insert.
    {"InsertBeforeFirst", "5{Left}{Ins}ab", "ab5", 3, INS, 0, "ab5      ", "..#......"},
    {"InsertInMiddleShiftsRight", "1234{Left}{Left}{Ins}x", "12x34", 4, INS, 0,
     "12x34    ", "...#....."},
    {"InsertAtEndAppends", "1{Ins}2", "12", 3, INS, 0, "12       ", "..#......"},
    {"InsertFullTextRefusesAnywhere",
     "12345678{Ins}x{Left}{Left}y{Left}{Left}{Left}{Left}{Left}{Left}z", "12345678", 1, INS, 3,
     "12345678 ", "#........"},
    {"InsertTogglesBack", "12{Ins}{Ins}{Left}x", "1x", 3, OVR, 0, "1x       ", "..#......"},
    // Moves.
    {"RightWithinText", "123{Left}{Left}{Right}", "123", 3, OVR, 0, "123      ", "..#......"},
    {"RightAfterLastIgnored", "1{Right}", "1", 2, OVR, 0, "1        ", ".#......."},
    {"LeftAtFirstIgnored", "1{Left}{Left}", "1", 1, OVR, 0, "1        ", "#........"},
    // Removal.
    {"BackspaceInMiddle", "1234{Left}{Left}{BS}", "134", 2, OVR, 0, "134      ", ".#......."},
    {"BackspaceAtEnd", "123{BS}", "12", 3, OVR, 0, "12       ", "..#......"},
    {"BackspaceAtFirstIgnored", "1{Left}{BS}", "1", 1, OVR, 0, "1        ", "#........"},
    {"BackspaceEmpties", "1{BS}", "", 1, OVR, 0, "         ", "#........"},
    {"DeleteInMiddle", "1234{Left}{Left}{Left}{Del}", "134", 2, OVR, 0, "134      ", ".#......."},
    {"DeleteAfterLastIgnored", "1{Del}", "1", 2, OVR, 0, "1        ", ".#......."},
    {"DeleteEmpties", "1{Left}{Del}", "", 1, OVR, 0, "         ", "#........"},
    // Other extended keys, F1 included while no trap takes it.
    {"OtherExtendedKeysIgnored", "123{Left}{Home}{End}{Up}{Down}{PgUp}{F1}{F2}{F12}", "123", 3, OVR,
     0, "123      ", "..#......"},
    // The smallest field.
    {"LengthOneRefusesSecond", "78", "7", 2, OVR, 1, "7 ", ".#", 1},
    {"LengthOneOvertypes", "7{Left}8", "8", 2, OVR, 0, "8 ", ".#", 1},
    {"LengthOneInsertRefuses", "7{Ins}{Left}8", "7", 1, INS, 1, "7 ", "#.", 1},
};
// clang-format on

TEST_P(FieldEditorEdits, TextPositionModeBellsAndCells) {
  const EditCase& c = GetParam();
  max_length = c.max_length;
  place();
  script(c.keys);
  FieldEditor ed(con, text, max_length);
  bool returned = false;
  try {
    ed.run();
    returned = true;
  } catch (const ScriptExhausted&) {
  }
  EXPECT_EQ(text, c.text);
  EXPECT_EQ(ed.pos(), c.pos);
  EXPECT_EQ(ed.mode(), c.mode);
  EXPECT_EQ(ed.start_col(), kCol);
  EXPECT_EQ(platform.bells(), c.bells);
  EXPECT_EQ(row_text(kRow, kCol, c.max_length + 1), c.glyphs);
  EXPECT_EQ(attrs(kCol, c.max_length + 1), c.cells);
  // Nothing spills beside the field or onto other rows.
  EXPECT_EQ(cell(kRow, kCol - 1), Cell{});
  EXPECT_EQ(row_text(kRow - 1), std::string(kCols, ' '));
  EXPECT_EQ(row_text(kRow + 1), std::string(kCols, ' '));
  // Waiting, the cursor stands on the cursor cell; after Enter, just after
  // the text. The colours are the normal ones either way.
  EXPECT_EQ(screen().row, kRow);
  EXPECT_EQ(screen().col, returned ? kCol + static_cast<int>(c.text.size()) : kCol + c.pos - 1);
  EXPECT_EQ(screen().fg, 11);
  EXPECT_EQ(screen().bg, 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, FieldEditorEdits, ::testing::ValuesIn(kEditCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(FieldEditorTest, AnyOtherFirstKeyStartsZeroInOvertype) {
  // Insert as the first key does not switch the mode: it only becomes "0".
  for (const char* first : {"x", "-", " ", "{BS}", "{Esc}", "\t", "{Del}", "{Ins}", "{Left}",
                            "{Right}", "{Home}", "{F2}"}) {
    ScriptedPlatform p;
    Console k{p};
    for (KeyPress key : keys(first)) p.type(key);
    std::string t = " 12.5";
    k.move_cursor(kRow, kCol);
    FieldEditor ed(k, t, max_length);
    EXPECT_THROW(ed.run(), ScriptExhausted) << first;
    EXPECT_EQ(t, "0") << first;
    EXPECT_EQ(ed.pos(), 2) << first;
    EXPECT_EQ(ed.mode(), EditMode::OVERTYPE) << first;
    EXPECT_EQ(p.bells(), 0) << first;
    EXPECT_EQ(k.screen().row_bytes(kRow, kCol, 9), "0        ") << first;
    EXPECT_EQ(test::attrs(k.screen(), kRow, kCol, 9), ".#.......") << first;
  }
}

TEST_F(FieldEditorTest, TailOfALongGivenTextStaysOnScreen) {
  // Column 55 and 8 cells as on the main screen; a 22-character text reaches
  // column 76, and only columns 55 to 63 are written over.
  text = "1234567890ABCDEFGHIJKL";
  place(55);
  script("7{Enter}");
  FieldEditor(con, text, max_length).run();
  EXPECT_EQ(text, "7");
  EXPECT_EQ(row_text(kRow, 55, 23), "7        0ABCDEFGHIJKL ");
  EXPECT_EQ(attrs(55, 23), ".#.......ooooooooooooo-");
  EXPECT_EQ(screen().col, 56);
}

TEST_F(FieldEditorTest, EnterFirstRewritesALongGivenTextWhole) {
  text = "1234567890ABCDEFGHIJKL";
  place(55);
  script("{Enter}");
  FieldEditor(con, text, max_length).run();
  EXPECT_EQ(text, "1234567890ABCDEFGHIJKL");
  EXPECT_EQ(attrs(55, 23), std::string(22, '.') + "-");
  EXPECT_EQ(screen().col, 77);
}

// A trap that fires while the editor waits takes control away for good; the
// text holds what the last finished step left.
TEST_F(FieldEditorTest, TrapLeavesTextAsTheLastStepLeftIt) {
  struct Case {
    const char* before;  // typed before F5
    const char* after;   // typed after F5, never read
    std::string text;
  } cases[] = {
      {"", "", " 12.5"}, {"", "7", " 12.5"},
      {"7", "", "7"},    {"12{Left}{Ins}x", "y", "1x2"},
      {"1{BS}", "", ""}, {"1234{Left}{Left}{Del}", "", "124"},
  };
  for (const Case& c : cases) {
    ScriptedPlatform p;
    Console k{p};
    k.key_trap_on(5);
    k.set_key_trap_target(5, 42);
    for (KeyPress key : keys(c.before)) p.type(key);
    // F5 and what follows arrive later, once the keys before have been read.
    p.type(KeyPress::extended(scan::kF5), 100);
    for (KeyPress key : keys(c.after)) p.type(key);
    std::string t = " 12.5";
    k.move_cursor(kRow, kCol);
    EXPECT_TRUE(transfers_to(42, [&] { FieldEditor(k, t, max_length).run(); })) << c.before;
    EXPECT_EQ(t, c.text) << c.before;
  }
}

// A key that comes at one of the editor's own event points takes control
// there, before the step that follows it.
TEST_F(FieldEditorTest, TrapJustAfterTheFirstKeyComesBeforeTheTextIsReplaced) {
  con.key_trap_on(5);
  con.set_key_trap_target(5, 42);
  platform.key_gap_ms = 1;  // one key per wait
  script("7");
  bool pressed = false;
  platform.on_look = [&](ScriptedPlatform& p) {
    if (pressed || p.keys_read() != 1) return;
    pressed = true;
    p.type_now(ext_key(scan::kF5));
  };
  place();
  EXPECT_TRUE(transfers_to(42, [&] { FieldEditor(con, text, max_length).run(); }));
  EXPECT_EQ(text, " 12.5");
}

TEST_F(FieldEditorTest, TrapBeforeAKeyThatWritesNothingComesBeforeItsStep) {
  struct Case {
    const char* keys;  // the last one writes nothing
    int pos;           // before that last key
    EditMode mode;
  } cases[] = {{"12{Left}{Right}", 2, EditMode::OVERTYPE},
               {"12{Left}{Ins}", 2, EditMode::OVERTYPE}};
  for (const Case& c : cases) {
    ScriptedPlatform p;
    Console k{p};
    k.key_trap_on(5);
    k.set_key_trap_target(5, 42);
    p.key_gap_ms = 1;
    const std::vector<KeyPress> typed = keys(c.keys);
    for (KeyPress key : typed) p.type(key);
    // The last key is read and the cursor cell cleared: the cell at the
    // editing position is back in the normal colours, the cursor on it.
    const int cell_col = kCol + c.pos - 1;
    bool pressed = false;
    p.on_look = [&](ScriptedPlatform& q) {
      const Screen& s = k.screen();
      if (pressed || q.keys_read() != static_cast<int>(typed.size()) || s.col != cell_col ||
          s.at(kRow, cell_col).fg != FieldEditor::kNormalFg) {
        return;
      }
      pressed = true;
      q.type_now(ext_key(scan::kF5));
    };
    std::string t = " 12.5";
    k.move_cursor(kRow, kCol);
    FieldEditor editor(k, t, max_length);
    EXPECT_TRUE(transfers_to(42, [&] { editor.run(); })) << c.keys;
    EXPECT_EQ(editor.pos(), c.pos) << c.keys;
    EXPECT_EQ(editor.mode(), c.mode) << c.keys;
  }
}

}  // namespace
}  // namespace vx::test
