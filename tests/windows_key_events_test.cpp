// Tests of the Windows key mapping: console key records to PC keys, as a
// table by kind of key, and the Escape-digit rule of the key reader on an
// injected clock.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "backends/windows/key_events.h"
#include "backends/windows/key_reader.h"
#include "tests/support/key_names.h"

namespace vx {
namespace {

using Keys = std::vector<KeyPress>;
namespace ks = keystate;

using test::ch;
using test::ext;
// A key-down record as the console reports it.
KeyEventRecord down(uint16_t code, uint16_t scan_code, char16_t c, uint32_t state = 0) {
  return KeyEventRecord{true, 1, code, scan_code, c, state};
}
KeyEventRecord up(uint16_t code, uint16_t scan_code, char16_t c, uint32_t state = 0) {
  return KeyEventRecord{false, 1, code, scan_code, c, state};
}
Keys keys(const KeyEventRecord& e) {
  Keys out;
  keys_of(e, out);
  return out;
}

struct Row {
  const char* name;
  KeyEventRecord event;
  Keys want;
};

const Row kRows[] = {
    // Function keys: virtual keys 0x70-0x7B with the PC scan codes 59-68,
    // 133, 134; Alt wins over Ctrl, Ctrl over Shift.
    {"F1", down(0x70, 59, 0), {ext(59)}},
    {"F5", down(0x74, 63, 0), {ext(63)}},
    {"F10", down(0x79, 68, 0), {ext(68)}},
    {"ShiftF1", down(0x70, 59, 0, ks::kShift), {ext(84)}},
    {"ShiftF10", down(0x79, 68, 0, ks::kShift), {ext(93)}},
    {"CtrlF1", down(0x70, 59, 0, ks::kLeftCtrl), {ext(94)}},
    {"RightCtrlF5", down(0x74, 63, 0, ks::kRightCtrl), {ext(98)}},
    {"AltF1", down(0x70, 59, 0, ks::kLeftAlt), {ext(104)}},
    {"AltF10", down(0x79, 68, 0, ks::kRightAlt), {ext(113)}},
    {"CtrlShiftF1IsCtrl", down(0x70, 59, 0, ks::kLeftCtrl | ks::kShift), {ext(94)}},
    {"CtrlAltF5IsAlt", down(0x74, 63, 0, ks::kLeftCtrl | ks::kLeftAlt), {ext(108)}},
    {"F1WithNumLockOn", down(0x70, 59, 0, ks::kNumLock), {ext(59)}},
    {"F11", down(0x7A, 87, 0), {ext(133)}},
    {"ShiftF12", down(0x7B, 88, 0, ks::kShift), {ext(136)}},
    {"AltF11", down(0x7A, 87, 0, ks::kLeftAlt), {ext(139)}},

    // Cursor and editing keys keep their code whatever modifier is held,
    // from the grey keys (enhanced) and from the keypad with NumLock off.
    {"Up", down(0x26, 72, 0, ks::kEnhanced), {ext(72)}},
    {"Down", down(0x28, 80, 0, ks::kEnhanced), {ext(80)}},
    {"Left", down(0x25, 75, 0, ks::kEnhanced), {ext(75)}},
    {"Right", down(0x27, 77, 0, ks::kEnhanced), {ext(77)}},
    {"CtrlLeft", down(0x25, 75, 0, ks::kEnhanced | ks::kLeftCtrl), {ext(75)}},
    {"Home", down(0x24, 71, 0, ks::kEnhanced), {ext(71)}},
    {"End", down(0x23, 79, 0, ks::kEnhanced), {ext(79)}},
    {"PageUp", down(0x21, 73, 0, ks::kEnhanced), {ext(73)}},
    {"PageDown", down(0x22, 81, 0, ks::kEnhanced), {ext(81)}},
    {"Insert", down(0x2D, 82, 0, ks::kEnhanced), {ext(82)}},
    {"Delete", down(0x2E, 83, 0, ks::kEnhanced), {ext(83)}},
    {"ShiftDelete", down(0x2E, 83, 0, ks::kEnhanced | ks::kShift), {ext(83)}},
    {"KeypadHomeNumLockOff", down(0x24, 71, 0), {ext(71)}},
    {"KeypadDeleteNumLockOff", down(0x2E, 83, 0), {ext(83)}},

    // Characters: what the console made of the key, in code page 437.
    {"Digit", down('3', 4, u'3'), {ch('3')}},
    {"Point", down(0xBE, 52, u'.'), {ch('.')}},
    {"KeypadDigitNumLockOn", down(0x67, 71, u'7', ks::kNumLock), {ch('7')}},
    {"ShiftLetter", down('A', 30, u'A', ks::kShift), {ch('A')}},
    {"Latin1", down(0xDE, 40, u'\u00e9'), {ch(0x82)}},
    {"BoxDrawing", down(0, 0, u'\u2550'), {ch(205)}},
    {"NoGlyphInCp437", down(0, 0, u'\u20ac'), {}},
    {"HighSurrogate", down(0, 0, u'\xd83d'), {}},
    {"LowSurrogate", down(0, 0, u'\xde00'), {}},
    {"PastedTextHasNoKey", down(0, 0, u'5'), {ch('5')}},

    // Keys with a meaning of their own.
    {"Enter", down(0x0D, 28, u'\r'), {ch(13)}},
    {"KeypadEnter", down(0x0D, 28, u'\r', ks::kEnhanced), {ch(13)}},
    {"Backspace", down(0x08, 14, u'\b'), {ch(8)}},
    {"CtrlBackspace", down(0x08, 14, u'\x7f', ks::kLeftCtrl), {ch(8)}},
    {"Escape", down(0x1B, 1, u'\x1b'), {ch(27)}},
    {"Tab", down(0x09, 15, u'\t'), {ch(9)}},
    // The same keys from a console that leaves their character out (wine's
    // in a terminal sends a lone Escape so).
    {"EscapeWithoutItsCharacter", down(0x1B, 1, 0), {ch(27)}},
    {"EnterWithoutItsCharacter", down(0x0D, 28, 0), {ch(13)}},
    {"TabWithoutItsCharacter", down(0x09, 15, 0), {ch(9)}},
    {"BackspaceWithoutItsCharacter", down(0x08, 14, 0), {ch(8)}},
    {"ShiftTab", down(0x09, 15, u'\t', ks::kShift), {ext(15)}},
    {"CtrlC", down('C', 46, u'\x03', ks::kLeftCtrl), {ch(3)}},
    {"CtrlSpace", down(0x20, 57, u' ', ks::kLeftCtrl), {ext(3)}},
    {"CtrlAt", down('2', 3, 0, ks::kLeftCtrl | ks::kShift), {ext(3)}},

    // Alt: a terminal's Escape prefix; AltGr (Ctrl and Alt) types its
    // character.
    {"AltLetter", down('X', 45, u'x', ks::kLeftAlt), {ch(27), ch('x')}},
    {"AltDigit", down('1', 2, u'1', ks::kLeftAlt), {ch(27), ch('1')}},
    {"AltGrAt", down('Q', 16, u'@', ks::kRightAlt | ks::kLeftCtrl), {ch('@')}},
    {"AltGrBrace", down('7', 8, u'{', ks::kRightAlt | ks::kLeftCtrl), {ch('{')}},

    // Nothing: key-ups, modifiers and locks alone, keys with no character.
    {"KeyUp", up('A', 30, u'a'), {}},
    {"F1Up", up(0x70, 59, 0), {}},
    {"EscapeUpWithoutItsCharacter", up(0x1B, 1, 0), {}},
    {"ShiftAlone", down(0x10, 42, 0, ks::kShift), {}},
    {"CtrlAlone", down(0x11, 29, 0, ks::kLeftCtrl), {}},
    {"AltAlone", down(0x12, 56, 0, ks::kLeftAlt), {}},
    {"CapsLock", down(0x14, 58, 0), {}},
    {"WindowsKey", down(0x5B, 91, 0, ks::kEnhanced), {}},
    {"CtrlAltLetterWithNothing", down('K', 37, 0, ks::kLeftCtrl | ks::kLeftAlt), {}},

    // Alt+numpad entry: the character comes with the key-up of Alt.
    {"AltNumpadResult", up(0x12, 56, u'\u00bd'), {ch(171)}},
    {"AltUpWithNothing", up(0x12, 56, 0), {}},
};

TEST(WindowsKeyEvents, MapsEachKindOfKey) {
  for (const Row& row : kRows) EXPECT_EQ(keys(row.event), row.want) << row.name;
}

TEST(WindowsKeyEvents, RepeatCountGivesTheKeyThatOften) {
  KeyEventRecord held = down('7', 8, u'7');
  held.repeat = 3;
  EXPECT_EQ(keys(held), (Keys{ch('7'), ch('7'), ch('7')}));
  held.repeat = 0;
  EXPECT_EQ(keys(held), Keys{ch('7')});
  held.repeat = 60000;  // a forged count is capped
  EXPECT_EQ(keys(held).size(), 64u);
}

// The key reader on an injected clock: records in at given times.
class Reader : public ::testing::Test {
 protected:
  KeyReader r;
  Keys out;
  void at(int64_t ms, const KeyEventRecord& e) { r.feed(e, ms, out); }
  Keys advanced(int64_t ms) {
    r.advance(ms, out);
    return out;
  }
};

constexpr int64_t kWait = kEscapeWaitMs;
const KeyEventRecord kEsc = down(0x1B, 1, u'\x1b');

TEST_F(Reader, EscapeThenDigitIsAFunctionKey) {
  at(0, kEsc);
  at(kWait - 1, down('1', 2, u'1'));
  at(kWait, kEsc);
  at(kWait + 10, down('0', 11, u'0'));
  at(kWait + 20, kEsc);
  at(kWait + 30, down('5', 6, u'5'));
  EXPECT_EQ(advanced(10 * kWait), (Keys{ext(59), ext(68), ext(63)}));
}

TEST_F(Reader, AltDigitIsAFunctionKeyAtOnce) {
  at(0, down('1', 2, u'1', ks::kLeftAlt));
  EXPECT_EQ(out, Keys{ext(59)});
  EXPECT_EQ(r.deadline(), -1);
}

TEST_F(Reader, LoneEscapeComesWhenItsWaitIsOver) {
  at(100, kEsc);
  EXPECT_EQ(r.deadline(), 100 + kWait);
  EXPECT_EQ(advanced(100 + kWait - 1), Keys{});
  EXPECT_EQ(advanced(100 + kWait), Keys{ch(27)});
  EXPECT_EQ(r.deadline(), -1);
}

// wine's console in a terminal: the Escape with no character, its key-up, and
// the digit half a second later.
TEST_F(Reader, EscapeWithoutItsCharacterThenADigit) {
  at(0, down(0x1B, 1, 0));
  at(5, up(0x1B, 1, 0));
  at(500, down('1', 2, u'1'));
  at(600, up('1', 2, u'1'));
  EXPECT_EQ(advanced(10 * kWait), Keys{ext(59)});
}

TEST_F(Reader, DigitAfterTheWaitIsADigit) {
  at(0, kEsc);
  at(kWait, down('1', 2, u'1'));
  EXPECT_EQ(out, (Keys{ch(27), ch('1')}));
}

TEST_F(Reader, EscapeThenAnotherKeyGivesBoth) {
  at(0, kEsc);
  at(5, down('A', 30, u'a'));
  at(6, kEsc);
  at(7, down(0x70, 59, 0));
  at(8, kEsc);
  at(9, kEsc);
  at(10, down('2', 3, u'2'));
  EXPECT_EQ(out, (Keys{ch(27), ch('a'), ch(27), ext(59), ch(27), ext(60)}));
}

TEST_F(Reader, KeyUpsAndModifiersLeaveAnEscapeWaiting) {
  at(0, kEsc);
  at(1, up(0x1B, 1, u'\x1b'));
  at(2, down(0x10, 42, 0, ks::kShift));
  at(3, down('3', 4, u'3'));
  EXPECT_EQ(out, Keys{ext(61)});
}

}  // namespace
}  // namespace vx
