// The numeric field on scripted keys: conversion of the edited text, the
// refused text with its bell and the field opened again, the empty text, the
// round trip of a value through its own text, and traps during an entry.
#include "input5/numeric_field.h"

#include <gtest/gtest.h>

#include <string>

#include "console/numbers/number_format.h"
#include "console/numbers/number_parse.h"
#include "tests/console_fixture.h"

namespace vx::test {
namespace {

constexpr int kRow = 7;
constexpr int kCol = 55;
// Backspace and Enter are ordinary characters, so scripts are plain text.
#define BS "\b"
#define ENTER "\r"

class NumericFieldTest : public ConsoleTest {
 protected:
  double value = 12.5;
  int16_t max_length = 8;

  void place() {
    con.set_color(11, 1);
    con.move_cursor(kRow, kCol);
  }
  // Runs the field on the script; false when it was still waiting for keys
  // when the script ran out.
  bool run(std::string_view keys) {
    place();
    // One key per millisecond, so that each wait takes one key and the keys
    // the field never asked for stay in the script.
    int64_t at = 0;
    for (char c : keys) platform.type(KeyPress::character(static_cast<uint8_t>(c)), ++at);
    try {
      NumericField(con, value, max_length).run();
      return true;
    } catch (const ScriptExhausted&) {
      return false;
    }
  }
};

struct EntryCase {
  const char* name;
  const char* keys;
  double value;
  int bells;
};

void PrintTo(const EntryCase& c, std::ostream* os) {
  *os << c.name;
}

class NumericFieldEntries : public NumericFieldTest,
                            public ::testing::WithParamInterface<EntryCase> {};

// Every script ends exactly where the field returns: a field that opens again
// when it should not runs out of keys, one that returns too early leaves some.
const EntryCase kEntryCases[] = {
    {"EnterFirstKeepsValue", ENTER, 12.5, 0},
    {"DigitStartsNewValue", "7" ENTER, 7, 0},
    {"EmptyTextKeepsValue", "7" BS ENTER, 12.5, 0},
    {"NoDigitsGivesZero", ".x" ENTER, 0, 0},
    {"TextAfterNumberIgnored", "3.23ab" ENTER, 3.23, 0},
    {"OverflowRefusedThenKept", "1D309" ENTER ENTER, 12.5, 1},
    {"TypeMarkRefusedThenKept", "1.5%" ENTER ENTER, 12.5, 1},
    {"RefusedThenNewNumber", "1.5%" ENTER "3" ENTER, 3, 1},
    {"RefusedTwice", "1D309" ENTER "1.5%" ENTER "2" ENTER, 2, 2},
    // failed stays set through an empty pass, so the field opens once more.
    {"EmptyAfterRefusalOpensAgainSilently", "1D309" ENTER "7" BS ENTER ENTER, 12.5, 1},
};

TEST_P(NumericFieldEntries, ValueAndBells) {
  const EntryCase& c = GetParam();
  EXPECT_TRUE(run(c.keys)) << "the field opened again";
  EXPECT_FALSE(platform.keys_left()) << "the field returned early";
  EXPECT_EQ(value, c.value);
  EXPECT_EQ(platform.bells(), c.bells);
}

INSTANTIATE_TEST_SUITE_P(Keys, NumericFieldEntries, ::testing::ValuesIn(kEntryCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(NumericFieldTest, LeavesTheEditedTextAtItsPlace) {
  ASSERT_TRUE(run("7" ENTER));
  EXPECT_EQ(row_text(kRow, kCol, 9), "7        ");
  EXPECT_EQ(cell(kRow, kCol), (Cell{'7', 11, 1}));
  EXPECT_EQ(screen().row, kRow);
  EXPECT_EQ(screen().col, kCol + 1);
}

TEST_F(NumericFieldTest, RefusedTextRingsThenReopensOnTheOldValue) {
  // The editor's finish leaves the cursor after "1D309"; the new pass still
  // starts at the field's own place.
  EXPECT_FALSE(run("1D309" ENTER));
  ASSERT_EQ(platform.bells(), 1);
  EXPECT_EQ(platform.bell_screens()[0].row_bytes(kRow, kCol, 5), "1D309");
  EXPECT_EQ(value, 12.5);
  EXPECT_EQ(row_text(kRow, kCol, 5), " 12.5");
  EXPECT_EQ(cell(kRow, kCol), (Cell{' ', 23, 12}));
  EXPECT_EQ(screen().row, kRow);
  EXPECT_EQ(screen().col, kCol);
}

// A value that came from a field comes back unchanged through its own text.
TEST_F(NumericFieldTest, EnterKeepsEveryValueAFieldCanGive) {
  for (const char* typed : {"0", "1", "12.5", "3.23", "2500", "29", "-7.25", ".85", "99999999",
                            ".0000001", "1D-99", "1.5D300", "&HFFFF", "1.2345E7"}) {
    ScriptedPlatform p;
    Console k{p};
    const double given = parse_number(typed);
    double v = given;
    p.type_text(ENTER);
    k.move_cursor(kRow, kCol);
    NumericField(k, v, max_length).run();
    EXPECT_EQ(v, given) << typed << " shown as \"" << number_text(given) << '"';
    EXPECT_EQ(p.bells(), 0) << typed;
  }
}

// A trap takes control away at once: the value is the old one, also in the
// middle of a retry, and the Transfer passes through the field untouched.
TEST_F(NumericFieldTest, TrapLeavesTheOldValue) {
  for (const char* before : {"", "7", "1D309" ENTER "3"}) {
    ScriptedPlatform p;
    Console k{p};
    k.key_trap_on(5);
    k.set_key_trap_target(5, 42);
    p.type_text(before);
    p.type(KeyPress::extended(scan::kF5), 100);  // once the keys before are read
    double v = 12.5;
    k.move_cursor(kRow, kCol);
    EXPECT_TRUE(transfers_to(42, [&] { NumericField(k, v, max_length).run(); })) << before;
    EXPECT_EQ(v, 12.5) << before;
  }
}

}  // namespace
}  // namespace vx::test
