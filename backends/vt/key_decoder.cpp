// The key decoder: the sequence tables of each terminal family, and the state
// machine that reads input bytes against them and turns what it finds into PC
// keys (a code-page-437 character, or 0 plus a scan code).
#include "backends/vt/key_decoder.h"

#include <optional>
#include <string_view>

#include "console/cp437.h"
#include "console/key_rules.h"

namespace vx {
namespace {

constexpr uint8_t kEscByte = 0x1b;

// The keys that sequences name, before modifiers turn them into PC codes.
// clang-format off
enum class Base : uint8_t {
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  UP, DOWN, RIGHT, LEFT, HOME, END, INSERT, DELETE, PG_UP, PG_DN, BACK_TAB,
};
// clang-format on

// Modifier bits, as in xterm's modifier parameter minus one: the shared
// ones, and Meta, which counts as Alt.
constexpr uint8_t kShift = key_mod::kShift;
constexpr uint8_t kAlt = key_mod::kAlt;
constexpr uint8_t kCtrl = key_mod::kCtrl;
constexpr uint8_t kMeta = 8;

// CSI number ~ (and rxvt's CSI number $ / ^ / @).
struct NumberKey {
  uint32_t number;
  Base base;
  uint8_t mods;  // modifiers the number itself implies
};
constexpr NumberKey kNumberKeys[] = {
    // VT220 editing keypad, as xterm, the Linux console, PuTTY and
    // screen/tmux send it (1 and 4 are Home and End there).
    {1, Base::HOME, 0},
    {2, Base::INSERT, 0},
    {3, Base::DELETE, 0},
    {4, Base::END, 0},
    {5, Base::PG_UP, 0},
    {6, Base::PG_DN, 0},
    // rxvt/urxvt Home and End.
    {7, Base::HOME, 0},
    {8, Base::END, 0},
    // F1-F5 of rxvt/urxvt, PuTTY's default mode and xterm's old function keys.
    {11, Base::F1, 0},
    {12, Base::F2, 0},
    {13, Base::F3, 0},
    {14, Base::F4, 0},
    {15, Base::F5, 0},
    // F6-F12: every family.
    {17, Base::F6, 0},
    {18, Base::F7, 0},
    {19, Base::F8, 0},
    {20, Base::F9, 0},
    {21, Base::F10, 0},
    {23, Base::F11, 0},
    {24, Base::F12, 0},
    // VT220 F13-F20. rxvt, the Linux console and PuTTY send them for
    // Shift+F3-F10: they shift function keys by ten, so Shift+F1 and Shift+F2
    // arrive as F11 and F12 and cannot be told apart from those.
    {25, Base::F3, kShift},
    {26, Base::F4, kShift},
    {28, Base::F5, kShift},
    {29, Base::F6, kShift},
    {31, Base::F7, kShift},
    {32, Base::F8, kShift},
    {33, Base::F9, kShift},
    {34, Base::F10, kShift},
};

struct FinalKey {
  uint8_t final_byte;
  Base base;
};

// CSI letter, bare or with xterm's "1;m" modifier parameter (or the old form
// with the modifier alone).
constexpr FinalKey kCsiLetterKeys[] = {
    // Cursor keys in normal cursor mode: every family. Home and End: xterm,
    // VTE, Konsole, Windows Terminal; tmux for modified Home and End.
    {'A', Base::UP},
    {'B', Base::DOWN},
    {'C', Base::RIGHT},
    {'D', Base::LEFT},
    {'H', Base::HOME},
    {'F', Base::END},
    // xterm family F1-F4 with a modifier: CSI 1;m P..S.
    {'P', Base::F1},
    {'Q', Base::F2},
    {'R', Base::F3},
    {'S', Base::F4},
    // Shift+Tab.
    {'Z', Base::BACK_TAB},
    // rxvt/urxvt Shift+arrows.
    {'a', Base::UP},
    {'b', Base::DOWN},
    {'c', Base::RIGHT},
    {'d', Base::LEFT},
};

// SS3 letter.
constexpr FinalKey kSs3LetterKeys[] = {
    // F1-F4: xterm family, screen/tmux. With a modifier in old xterm and VTE
    // (SS3 1;2P) and in Konsole (SS3 2P).
    {'P', Base::F1},
    {'Q', Base::F2},
    {'R', Base::F3},
    {'S', Base::F4},
    // F5-F12 of PuTTY's VT100+ mode; there Shift+F1 and Shift+F2 send F11
    // and F12, SS3 Z and SS3 [.
    {'T', Base::F5},
    {'U', Base::F6},
    {'V', Base::F7},
    {'W', Base::F8},
    {'X', Base::F9},
    {'Y', Base::F10},
    {'Z', Base::F11},
    {'[', Base::F12},
    // Cursor keys, Home and End in application cursor mode; PuTTY's
    // Ctrl+arrows.
    {'A', Base::UP},
    {'B', Base::DOWN},
    {'C', Base::RIGHT},
    {'D', Base::LEFT},
    {'H', Base::HOME},
    {'F', Base::END},
    // rxvt/urxvt Ctrl+arrows.
    {'a', Base::UP},
    {'b', Base::DOWN},
    {'c', Base::RIGHT},
    {'d', Base::LEFT},
};

// The VT220 application keypad, should a terminal send it although the
// program never asks for it: a calculator wants the digits and operators.
// (Its "=", SS3 X, is F9 in PuTTY's VT100+ mode, which is more likely here.)
struct KeypadKey {
  uint8_t final_byte;
  uint8_t ch;
};
constexpr KeypadKey kKeypadKeys[] = {
    {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'},    {'u', '5'},
    {'v', '6'}, {'w', '7'}, {'x', '8'}, {'y', '9'}, {'n', '.'},    {'l', ','},
    {'k', '+'}, {'m', '-'}, {'j', '*'}, {'o', '/'}, {'M', kEnter},
};

// Linux console F1-F5: ESC [ [ A..E.
constexpr FinalKey kLinuxKeys[] = {
    {'A', Base::F1}, {'B', Base::F2}, {'C', Base::F3}, {'D', Base::F4}, {'E', Base::F5},
};

// PuTTY's SCO function keys, CSI and one byte: F1-F12 alone, with Shift,
// with Ctrl, with both (PuTTY's documentation and pterm 0.78).
constexpr std::string_view kScoFunctionKeys =
    "MNOPQRSTUVWX"
    "YZabcdefghij"
    "klmnopqrstuv"
    "wxyz@[\\]^_`{";
constexpr uint8_t kScoMods[4] = {0, kShift, kCtrl, kCtrl | kShift};

// SCO's editing keys that other families do not send (Delete is DEL there,
// the byte of Backspace).
constexpr FinalKey kScoEditKeys[] = {
    {'G', Base::PG_DN},
    {'I', Base::PG_UP},
    {'L', Base::INSERT},
};

// st's editing keys outside keypad transmit mode: CSI letter, or CSI number
// letter (st's own key table, seen in st 0.9 under Xvfb).
struct StKey {
  uint32_t number;  // 0: no parameter
  uint8_t final_byte;
  Base base;
};
constexpr StKey kStKeys[] = {
    {0, 'P', Base::DELETE},  // Delete
    {0, 'M', Base::DELETE},  // Ctrl+Delete
    {2, 'K', Base::DELETE},  // Shift+Delete
    {4, 'h', Base::INSERT},  // Insert
    {0, 'L', Base::INSERT},  // Ctrl+Insert
    {4, 'l', Base::INSERT},  // Shift+Insert
    {2, 'J', Base::HOME},    // Shift+Home
    {0, 'J', Base::END},     // Ctrl+End
    {0, 'K', Base::END},     // Shift+End
};

// A bracketed paste comes between CSI 200 ~ and CSI 201 ~, once the program
// has asked the terminal for them.
constexpr uint32_t kPasteStart = 200;
constexpr uint32_t kPasteEnd = 201;

// An X10 mouse report is CSI M and three bytes: button, column, row.
constexpr int kMouseReportBytes = 3;

// Scan codes of the keys that keep their code whatever modifier is held.
constexpr uint8_t kPlainScan[] = {
    scan::kUp,     scan::kDown,   scan::kRight, scan::kLeft, scan::kHome,    scan::kEnd,
    scan::kInsert, scan::kDelete, scan::kPgUp,  scan::kPgDn, scan::kBackTab,
};

// Parameters above this are no key anyway; capping keeps them from wrapping.
constexpr uint32_t kParamCap = 65535;

template <typename Row, size_t N>
const Row* find_final(const Row (&table)[N], uint8_t final_byte) {
  for (const Row& row : table) {
    if (row.final_byte == final_byte) return &row;
  }
  return nullptr;
}

// xterm's modifier parameter is 1 plus the modifier bits; 0 or 1 means none.
// Meta (in xterm's alwaysUseMods) counts as Alt. Anything above 16 is no
// key: it is a reply such as a cursor position report.
std::optional<uint8_t> mods_from_param(uint32_t m) {
  if (m <= 1) return 0;
  if (m > 16) return std::nullopt;
  uint32_t bits = m - 1;
  return static_cast<uint8_t>((bits & (kShift | kAlt | kCtrl)) | ((bits & kMeta) ? kAlt : 0));
}

// The PC code of a key with its modifiers.
KeyPress pc_key(Base base, uint8_t mods) {
  int b = static_cast<int>(base);
  if (base <= Base::F12) return function_key(b + 1, mods);
  return KeyPress::extended(kPlainScan[b - static_cast<int>(Base::UP)]);
}

// Escape and then a digit: the shared rule's function key.
KeyPress escape_digit(uint8_t digit) {
  return *escape_digit_key(KeyPress::character(digit));
}

// A control byte that a paste types: Enter, Tab and Backspace as when
// typed. (Escape starts a sequence, which a paste drops, or its end.)
bool pasted_control(uint8_t b) {
  return b == '\r' || b == '\n' || b == '\t' || b == 0x08 || b == 0x7f || b == kEscByte;
}

bool is_digit(uint8_t b) {
  return b >= '0' && b <= '9';
}

// A key a sequence named; alt when ESC ESC came before it.
void push_key(Base base, uint8_t mods, bool alt, std::vector<KeyPress>& out) {
  out.push_back(pc_key(base, alt ? mods | kAlt : mods));
}

void push_keypad_char(uint8_t c, bool alt, std::vector<KeyPress>& out) {
  if (alt) {
    // Alt+character: these terminals send ESC and the character, so it reads
    // like that (Alt+digit is a function key).
    if (is_digit(c)) {
      out.push_back(escape_digit(c));
      return;
    }
    out.push_back(KeyPress::character(kEscape));
  }
  out.push_back(KeyPress::character(c));
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, int64_t now_ms, std::vector<KeyPress>& out) {
  advance(now_ms, out);
  if (bytes.empty()) return;
  last_byte_ms_ = now_ms;
  for (char c : bytes) step(static_cast<uint8_t>(c), out);
}

void KeyDecoder::advance(int64_t now_ms, std::vector<KeyPress>& out) {
  if (now_ms - last_byte_ms_ < kEscapeWaitMs) return;
  if (state_ != State::GROUND) settle(out);
  // A paste whose end never came (lost, or its start typed by hand) ends
  // with the silence, so the function keys work again.
  in_paste_ = false;
}

int64_t KeyDecoder::deadline() const {
  return state_ == State::GROUND && !in_paste_ ? -1 : last_byte_ms_ + kEscapeWaitMs;
}

void KeyDecoder::reset() {
  *this = KeyDecoder(family_);
}

void KeyDecoder::to_ground() {
  state_ = State::GROUND;
  held_ = 0;
  overflowed_ = false;
}

void KeyDecoder::take() {
  if (!overflowed_ && ++held_ > kPendingLimit) {
    overflowed_ = true;
    held_ = 0;
  }
}

void KeyDecoder::begin_sequence(State s, bool alt) {
  state_ = s;
  alt_ = alt;
  params_[0] = params_[1] = 0;
  param_count_ = 0;
  in_subparam_ = private_ = intermediate_ = false;
  take();
}

void KeyDecoder::step(uint8_t b, std::vector<KeyPress>& out) {
  // A byte that cannot go on with what is in progress ends it and is then
  // read afresh, hence the loop.
  for (;;) {
    switch (state_) {
      case State::GROUND:
        ground(b, out);
        return;

      case State::ESC:
        if (b == '[') {
          begin_sequence(State::CSI, false);
        } else if (b == 'O') {
          begin_sequence(State::SS3, false);
        } else if (in_paste_) {
          // Pasted: an Escape before a character is no key and no Alt, and
          // Escape then a digit is the digit.
          to_ground();
          continue;
        } else if (b == kEscByte) {
          state_ = State::ESC_ESC;
          take();
        } else if (is_digit(b)) {
          out.push_back(escape_digit(b));
          to_ground();
        } else {
          out.push_back(KeyPress::character(kEscape));
          to_ground();
          continue;
        }
        return;

      case State::ESC_ESC:
        if (b == '[') {
          begin_sequence(State::CSI, true);
          return;
        }
        if (b == 'O') {
          begin_sequence(State::SS3, true);
          return;
        }
        // No sequence: the first Escape was the Escape key, and the byte
        // follows a single Escape.
        out.push_back(KeyPress::character(kEscape));
        state_ = State::ESC;
        held_ = 1;
        continue;

      case State::CSI:
        // In SCO mode CSI [ is Ctrl+Shift+F6, not the Linux console's prefix.
        if (b == '[' && param_count_ == 0 && !private_ && !intermediate_ &&
            family_ != KeyFamily::SCO) {
          state_ = State::LINUX_F;
          take();
        } else if (b >= 0x30 && b <= 0x3f) {
          param_byte(b);
          take();
        } else if (b == '$' && !private_ && !intermediate_) {
          // rxvt's Shift suffix; not a final byte to ECMA-48.
          finish_csi(b, out);
        } else if (b >= 0x20 && b <= 0x2f) {
          intermediate_ = true;
          take();
        } else if (b >= 0x40 && b <= 0x7e) {
          finish_csi(b, out);
        } else {
          to_ground();  // a control or 8-bit byte: the sequence was cut short
          continue;
        }
        return;

      case State::LINUX_F:
        if (b >= 0x40 && b <= 0x7e) {
          const FinalKey* k = find_final(kLinuxKeys, b);
          if (k && !overflowed_ && !in_paste_) push_key(k->base, 0, alt_, out);
          to_ground();
          return;
        }
        to_ground();
        continue;

      case State::SS3:
        if (b >= 0x30 && b <= 0x3f) {
          param_byte(b);
          take();
        } else if (b >= 0x20 && b <= 0x7e) {
          finish_ss3(b, out);
        } else {
          to_ground();
          continue;
        }
        return;

      case State::UTF8:
        if (!utf8_byte(b, out)) continue;
        return;

      case State::MOUSE:
        // Button, column and row are each 32 or more; a control byte means
        // the report was cut short.
        if (b < 0x20) {
          to_ground();
          continue;
        }
        take();
        if (--mouse_left_ == 0) to_ground();
        return;
    }
  }
}

void KeyDecoder::ground(uint8_t b, std::vector<KeyPress>& out) {
  bool lf_ends_enter = after_cr_ && last_byte_ms_ - cr_ms_ < kEscapeWaitMs;
  after_cr_ = false;
  if (in_paste_ && (b < 0x20 || b == 0x7f) && !pasted_control(b)) {
    return;  // a pasted Ctrl+letter or NUL is not text
  }
  if (b == kEscByte) {
    state_ = State::ESC;
    held_ = 1;
  } else if (b == 0) {
    out.push_back(KeyPress::extended(scan::kNul));  // Ctrl+Space / Ctrl+@, as on a PC
  } else if (b == 0x08 || b == 0x7f) {
    out.push_back(KeyPress::character(kBackspace));
  } else if (b == '\r') {
    out.push_back(KeyPress::character(kEnter));
    after_cr_ = true;
    cr_ms_ = last_byte_ms_;
  } else if (b == '\n') {
    if (!lf_ends_enter) out.push_back(KeyPress::character(kEnter));
  } else if (b < 0x80) {
    out.push_back(KeyPress::character(b));
  } else if (b >= 0xc2 && b <= 0xf4) {
    state_ = State::UTF8;
    held_ = 1;
    utf8_[0] = b;
    utf8_len_ = 1;
    utf8_need_ = b < 0xe0 ? 2 : b < 0xf0 ? 3 : 4;
  } else {
    // A byte no UTF-8 character starts with (including C1 controls, which
    // are never taken as sequence introducers): its own glyph.
    out.push_back(KeyPress::character(b));
  }
}

bool KeyDecoder::utf8_byte(uint8_t b, std::vector<KeyPress>& out) {
  uint8_t lo = 0x80;
  uint8_t hi = 0xbf;
  if (utf8_len_ == 1) {
    // The second byte rules out overlong forms, surrogates and code points
    // above U+10FFFF.
    switch (utf8_[0]) {
      case 0xe0:
        lo = 0xa0;
        break;
      case 0xed:
        hi = 0x9f;
        break;
      case 0xf0:
        lo = 0x90;
        break;
      case 0xf4:
        hi = 0x8f;
        break;
      default:
        break;
    }
  }
  if (b < lo || b > hi) {
    flush_utf8_as_bytes(out);
    to_ground();
    return false;
  }
  utf8_[utf8_len_++] = b;
  take();
  if (utf8_len_ < utf8_need_) return true;
  char32_t cp = utf8_[0] & (utf8_need_ == 2 ? 0x1f : utf8_need_ == 3 ? 0x0f : 0x07);
  for (int i = 1; i < utf8_len_; ++i) cp = (cp << 6) | (utf8_[i] & 0x3f);
  // A code point without a glyph in code page 437 is dropped.
  if (auto c = cp437_from_unicode(cp)) out.push_back(KeyPress::character(*c));
  utf8_len_ = 0;
  to_ground();
  return true;
}

void KeyDecoder::flush_utf8_as_bytes(std::vector<KeyPress>& out) {
  for (int i = 0; i < utf8_len_; ++i) out.push_back(KeyPress::character(utf8_[i]));
  utf8_len_ = 0;
}

void KeyDecoder::param_byte(uint8_t b) {
  if (param_count_ == 0) param_count_ = 1;
  if (is_digit(b)) {
    if (in_subparam_ || param_count_ > kMaxParams) return;
    uint32_t& p = params_[param_count_ - 1];
    p = p * 10 + (b - '0');
    if (p > kParamCap) p = kParamCap;
  } else if (b == ';') {
    if (param_count_ <= kMaxParams) ++param_count_;
    in_subparam_ = false;
  } else if (b == ':') {
    in_subparam_ = true;  // kitty-style sub-parameters carry nothing we use
  } else {
    private_ = true;  // < = > ?: replies and private forms, never a key
  }
}

bool KeyDecoder::shifts_by_ten() const {
  return family_ == KeyFamily::LINUX || family_ == KeyFamily::RXVT || family_ == KeyFamily::PUTTY;
}

bool KeyDecoder::finish_sco(uint8_t final_byte, std::vector<KeyPress>& out) {
  if (param_count_ != 0) return false;
  if (size_t i = kScoFunctionKeys.find(static_cast<char>(final_byte));
      i != std::string_view::npos) {
    push_key(static_cast<Base>(i % 12), kScoMods[i / 12], alt_, out);
    return true;
  }
  if (const FinalKey* k = find_final(kScoEditKeys, final_byte)) {
    push_key(k->base, 0, alt_, out);
    return true;
  }
  return false;
}

bool KeyDecoder::finish_st(uint8_t final_byte, std::vector<KeyPress>& out) {
  if (param_count_ > 1) return false;
  uint32_t number = param_count_ == 0 ? 0 : params_[0];
  for (const StKey& k : kStKeys) {
    if (k.final_byte == final_byte && k.number == number) {
      push_key(k.base, 0, alt_, out);
      return true;
    }
  }
  return false;
}

void KeyDecoder::finish_csi(uint8_t final_byte, std::vector<KeyPress>& out) {
  bool usable = !overflowed_ && !private_ && !intermediate_ && param_count_ <= kMaxParams;
  bool one_number = usable && final_byte == '~' && param_count_ == 1;
  if (in_paste_) {
    // Inside a paste a sequence is no key, only its end is something.
    to_ground();
    if (one_number && params_[0] == kPasteEnd) in_paste_ = false;
    return;
  }
  if (usable && final_byte == 'M' && param_count_ == 0 && family_ != KeyFamily::SCO &&
      family_ != KeyFamily::ST) {
    // A mouse report, left on by a program before: its bytes are no keys.
    state_ = State::MOUSE;
    mouse_left_ = kMouseReportBytes;
    take();
    return;
  }
  to_ground();
  if (!usable) return;
  if (one_number && params_[0] == kPasteStart) {
    in_paste_ = true;
    return;
  }
  if (family_ == KeyFamily::SCO && finish_sco(final_byte, out)) return;
  if (family_ == KeyFamily::ST && finish_st(final_byte, out)) return;
  if (final_byte == '~' || final_byte == '$' || final_byte == '^' || final_byte == '@') {
    if (param_count_ == 0) return;
    std::optional<uint8_t> mods = param_count_ == 2 ? mods_from_param(params_[1]) : 0;
    if (!mods) return;
    // F11 and F12 there are also Shift+F1 and Shift+F2 (rxvt's ^ adds Ctrl);
    // the program has a use for the latter only.
    if (shifts_by_ten() && param_count_ == 1 && (final_byte == '~' || final_byte == '^') &&
        (params_[0] == 23 || params_[0] == 24)) {
      uint8_t m = kShift | (final_byte == '^' ? kCtrl : 0);
      push_key(params_[0] == 23 ? Base::F1 : Base::F2, m, alt_, out);
      return;
    }
    for (const NumberKey& k : kNumberKeys) {
      if (k.number != params_[0]) continue;
      *mods |= k.mods;
      // rxvt/urxvt: $ Shift, ^ Ctrl, @ Ctrl+Shift.
      if (final_byte == '$') *mods |= kShift;
      if (final_byte == '^') *mods |= kCtrl;
      if (final_byte == '@') *mods |= kCtrl | kShift;
      push_key(k.base, *mods, alt_, out);
      return;
    }
    return;
  }
  if (const FinalKey* k = find_final(kCsiLetterKeys, final_byte)) {
    if (auto mods = letter_mods()) push_key(k->base, *mods, alt_, out);
  }
}

void KeyDecoder::finish_ss3(uint8_t final_byte, std::vector<KeyPress>& out) {
  bool usable = !overflowed_ && !private_ && param_count_ <= kMaxParams && !in_paste_;
  to_ground();
  if (!usable) return;
  if (const KeypadKey* k = find_final(kKeypadKeys, final_byte)) {
    push_keypad_char(k->ch, alt_, out);
    return;
  }
  if (const FinalKey* k = find_final(kSs3LetterKeys, final_byte)) {
    auto mods = letter_mods();
    if (!mods) return;
    Base base = k->base;
    if (shifts_by_ten() && param_count_ == 0 && (base == Base::F11 || base == Base::F12)) {
      base = base == Base::F11 ? Base::F1 : Base::F2;  // PuTTY VT100+: see kSs3LetterKeys
      *mods |= kShift;
    }
    push_key(base, *mods, alt_, out);
  }
}

std::optional<uint8_t> KeyDecoder::letter_mods() const {
  // "1;m" as xterm sends it, or the modifier alone in the old form (Konsole's
  // SS3 2P).
  if (param_count_ == 0) return 0;
  if (param_count_ == 2 && params_[0] > 1) return std::nullopt;
  return mods_from_param(params_[param_count_ - 1]);
}

void KeyDecoder::settle(std::vector<KeyPress>& out) {
  switch (state_) {
    case State::ESC:
      if (!in_paste_) out.push_back(KeyPress::character(kEscape));
      break;
    case State::ESC_ESC:
      out.push_back(KeyPress::character(kEscape));
      out.push_back(KeyPress::character(kEscape));
      break;
    case State::UTF8:
      flush_utf8_as_bytes(out);  // a truncated character: each byte its own glyph
      break;
    default:
      break;  // an unfinished sequence is dropped whole
  }
  to_ground();
}

}  // namespace vx
