// Tests of the key decoder: the byte sequences of each terminal family, the
// Escape rules and their wait on an injected clock, UTF-8 and stray bytes, the
// bounds, and that however the input is split the same keys come out.
#include "backends/vt/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/key_names.h"

#if VX_WITH_TERMINAL_PROFILE
#include "backends/posix/terminal_profile.h"
#endif

namespace vx {
namespace {

using Keys = std::vector<KeyPress>;
// The tests place their times relative to this wait, mostly one millisecond short of it or exactly
// on it, because a pending sequence is still open at kWait - 1 and settled at kWait.
constexpr int64_t kWait = kEscapeWaitMs;

using test::ch;
using test::ext;
// The introducer is the two-byte form, ESC and a bracket. The one-byte form 0x9b would not do
// here: the decoder reads that byte as a character of its own, as the invalid-byte cases below
// check.
std::string csi(std::string_view s) {
  return "\x1b[" + std::string(s);
}
std::string ss3(std::string_view s) {
  return "\x1bO" + std::string(s);
}
// Alt sent as a prefix: one more ESC in front of an otherwise unchanged CSI sequence. The decoder
// therefore can't treat two ESC bytes as two Escape keys until it has seen what follows them.
std::string alt_csi(std::string_view s) {
  return "\x1b\x1b[" + std::string(s);
}
// Taking ints lets callers write values above 0x7f without a narrowing error, and building from
// iterators keeps zero bytes, which a string literal's conversion would stop at.
std::string bytes(std::initializer_list<int> b) {
  return std::string(b.begin(), b.end());
}

const KeyPress kEsc = ch(kEscape);
// The tables below use this constant in their own initialisers, so it has to stay above them:
// namespace-scope objects in one file are initialised in order of definition.
const KeyPress kEnterKey = ch(kEnter);

// Everything at time 0, then the clock past the wait.
Keys decode(std::string_view in, KeyFamily family = KeyFamily::XTERM) {
  // Feeding gives the keys that are already certain, and advancing to kWait settles the rest. A
  // lone ESC yields nothing from feed and one Escape from advance, while an unfinished CSI yields
  // nothing from either. Tests that care when a key appears drive the decoder themselves instead.
  KeyDecoder d(family);
  Keys out;
  d.feed(in, 0, out);
  d.advance(kWait, out);
  return out;
}

// One input and the exact keys it must give, in order. An empty list means that the bytes are
// consumed without giving a key. The input is a std::string because some cases contain a zero
// byte.
struct Case {
  const char* name;
  std::string in;
  Keys keys;
};

// A complete sequence gives its key at once, with nothing left to wait for.
void expect_at_once(const std::vector<Case>& cases, KeyFamily family = KeyFamily::XTERM) {
  for (const Case& c : cases) {
    // A fresh decoder for each case keeps state from leaking into the next one: a CR that would
    // still swallow a following LF, or a paste left open.
    KeyDecoder d(family);
    Keys out;
    d.feed(c.in, 0, out);
    EXPECT_EQ(out, c.keys) << c.name;
    // A deadline of -1 means that nothing is pending. Without this check a decoder could give the
    // right keys and still hold bytes back, which would make the caller wake up for no reason.
    EXPECT_EQ(d.deadline(), -1) << c.name;
  }
}

// The keys of each terminal as it sends them, with the terminal type it sets
// (or that the README asks for) and so the family the decoder reads it by.
// "seen": captured from the terminal itself under Xvfb with xdotool (the
// version named); "documented": from the terminal's documentation, terminfo
// entry or keymap, replayed here.
struct TerminalKeys {
  const char* terminal;
  const char* source;
  // The four strings stand in the order in which the test below hands them to TerminalEnvironment,
  // so the two have to change together.
  struct {
    const char *term, *tmux, *sty, *colorterm;
  } env;  // what it sets, or the README asks for
  // It serves twice: as the family the environment must select, where the terminal profile is
  // built in, and as the family the decoder is given for the cases.
  KeyFamily family;
  std::vector<Case> cases;
};

// The table is built on the first call and returned by reference, so the loops that walk it copy
// nothing. Several entries share one family, and PuTTY's function key modes even share one
// terminal name. The environment can't tell those modes apart, so the single PuTTY family has to
// read the forms of each.
const std::vector<TerminalKeys>& terminals() {
  // Expected codes follow a pattern: F1 to F10 are 59-68, with Shift 84-93, with Ctrl 94-103, with
  // Alt 104-113; F11 and F12 are 133 and 134, then 135-136, 137-138 and 139-140 in the same order.
  // The xterm modifier is one plus a sum of Shift 1, Alt 2, Ctrl 4 and Meta 8, so 6 is Shift and
  // Ctrl. Alt outranks Ctrl, which outranks Shift: 1;6P is Ctrl+F1, 94, and 1;7P is Alt+F1, 104.
  // Cursor and editing keys give the same code with or without a modifier.
  static const std::vector<TerminalKeys> kTerminals = {
      {"xterm and its kin (VTE, Windows Terminal, kitty's legacy mode, libvterm), normal and "
       "application cursor mode, with the ;m modifier parameter",
       "seen: xterm 379 (F-keys, editing keys); the rest documented",
       {"xterm-256color", "", "", ""},
       KeyFamily::XTERM,
       {
           {"Up", csi("A"), {ext(scan::kUp)}},
           {"Down", csi("B"), {ext(scan::kDown)}},
           {"Right", csi("C"), {ext(scan::kRight)}},
           {"Left", csi("D"), {ext(scan::kLeft)}},
           {"Home", csi("H"), {ext(scan::kHome)}},
           {"End", csi("F"), {ext(scan::kEnd)}},
           {"app Up", ss3("A"), {ext(scan::kUp)}},
           {"app Down", ss3("B"), {ext(scan::kDown)}},
           {"app Right", ss3("C"), {ext(scan::kRight)}},
           {"app Left", ss3("D"), {ext(scan::kLeft)}},
           {"app Home", ss3("H"), {ext(scan::kHome)}},
           {"app End", ss3("F"), {ext(scan::kEnd)}},
           {"Ctrl+Left", csi("1;5D"), {ext(scan::kLeft)}},
           {"Shift+Up", csi("1;2A"), {ext(scan::kUp)}},
           {"Alt+Ctrl+Home", csi("1;7H"), {ext(scan::kHome)}},
           {"Shift+End", csi("1;2F"), {ext(scan::kEnd)}},
           {"Insert", csi("2~"), {ext(scan::kInsert)}},
           {"Delete", csi("3~"), {ext(scan::kDelete)}},
           {"PgUp", csi("5~"), {ext(scan::kPgUp)}},
           {"PgDn", csi("6~"), {ext(scan::kPgDn)}},
           {"Ctrl+Delete", csi("3;5~"), {ext(scan::kDelete)}},
           {"Shift+PgUp", csi("5;2~"), {ext(scan::kPgUp)}},
           {"Shift+Tab", csi("Z"), {ext(15)}},
           {"F1", ss3("P"), {ext(59)}},
           {"F2", ss3("Q"), {ext(60)}},
           {"F3", ss3("R"), {ext(61)}},
           {"F4", ss3("S"), {ext(62)}},
           {"F5", csi("15~"), {ext(63)}},
           {"F6", csi("17~"), {ext(64)}},
           {"F7", csi("18~"), {ext(65)}},
           {"F8", csi("19~"), {ext(66)}},
           {"F9", csi("20~"), {ext(67)}},
           {"F10", csi("21~"), {ext(68)}},
           {"F11", csi("23~"), {ext(133)}},
           {"F12", csi("24~"), {ext(134)}},
           {"Shift+F1", csi("1;2P"), {ext(84)}},
           {"Alt+F1", csi("1;3P"), {ext(104)}},
           {"Shift+Alt+F1: Alt wins", csi("1;4P"), {ext(104)}},
           {"Ctrl+F1", csi("1;5P"), {ext(94)}},
           {"Ctrl+Shift+F1: Ctrl wins", csi("1;6P"), {ext(94)}},
           {"Alt+Ctrl+F1: Alt wins", csi("1;7P"), {ext(104)}},
           {"Shift+Alt+Ctrl+F4", csi("1;8S"), {ext(107)}},
           {"Meta+F2 counts as Alt", csi("1;9Q"), {ext(105)}},
           {"Ctrl+F3", csi("1;5R"), {ext(96)}},
           {"Shift+F5", csi("15;2~"), {ext(88)}},
           {"Ctrl+F5", csi("15;5~"), {ext(98)}},
           {"Alt+F5", csi("15;3~"), {ext(108)}},
           {"Shift+F10", csi("21;2~"), {ext(93)}},
           {"Ctrl+F10", csi("21;5~"), {ext(103)}},
           {"Alt+F10", csi("21;3~"), {ext(113)}},
           {"Shift+F11", csi("23;2~"), {ext(135)}},
           {"Shift+F12", csi("24;2~"), {ext(136)}},
           {"Ctrl+F11", csi("23;5~"), {ext(137)}},
           {"Ctrl+F12", csi("24;5~"), {ext(138)}},
           {"Alt+F11", csi("23;3~"), {ext(139)}},
           {"Alt+F12", csi("24;3~"), {ext(140)}},
           {"Ctrl+Shift+F12: Ctrl wins", csi("24;6~"), {ext(138)}},
           {"Alt+Ctrl+F11: Alt wins", csi("23;7~"), {ext(139)}},
           // Old xterm and VTE put the modifier into SS3.
           {"old Shift+F1", ss3("1;2P"), {ext(84)}},
           {"old Ctrl+F4", ss3("1;5S"), {ext(97)}},
       }},
      {"a VTE terminal (lxterminal; GNOME Terminal and Tilix share VTE)",
       "seen: lxterminal 0.4.0 with VTE 0.70 (F10 opens its menu and sends nothing)",
       {"xterm-256color", "", "", ""},
       KeyFamily::XTERM,
       {
           {"F1", ss3("P"), {ext(59)}},
           {"Shift+F1", csi("1;2P"), {ext(84)}},
           {"Ctrl+F1", csi("1;5P"), {ext(94)}},
           {"Alt+F1", csi("1;3P"), {ext(104)}},
           {"F5", csi("15~"), {ext(63)}},
           {"Shift+F5", csi("15;2~"), {ext(88)}},
           {"F11", csi("23~"), {ext(133)}},
           {"Delete", csi("3~"), {ext(scan::kDelete)}},
           {"Insert", csi("2~"), {ext(scan::kInsert)}},
           {"Home", csi("H"), {ext(scan::kHome)}},
           {"End", csi("F"), {ext(scan::kEnd)}},
       }},
      {"Konsole: modified F1-F4 as SS3 with the modifier alone",
       "seen: Konsole 22.12 (TERM=xterm there; its profiles set xterm-256color)",
       {"xterm", "", "", ""},
       KeyFamily::XTERM,
       {
           {"F1", ss3("P"), {ext(59)}},
           {"Shift+F1", ss3("2P"), {ext(84)}},
           {"Ctrl+F1", ss3("5P"), {ext(94)}},
           {"Alt+F1", ss3("3P"), {ext(104)}},
           {"Alt+F3", ss3("3R"), {ext(106)}},
           {"F5", csi("15~"), {ext(63)}},
           {"Shift+F5", csi("15;2~"), {ext(88)}},
           {"F10", csi("21~"), {ext(68)}},
           {"Shift+F10", csi("21;2~"), {ext(93)}},
           {"F11", csi("23~"), {ext(133)}},
           {"Delete", csi("3~"), {ext(scan::kDelete)}},
           {"Insert", csi("2~"), {ext(scan::kInsert)}},
       }},
      {"the Linux console (kernel keymap: Shift adds ten to the F-key)",
       "documented: the kernel's default keymap and terminfo linux",
       {"linux", "", "", ""},
       KeyFamily::LINUX,
       {
           {"F1", csi("[A"), {ext(59)}},
           {"F2", csi("[B"), {ext(60)}},
           {"F3", csi("[C"), {ext(61)}},
           {"F4", csi("[D"), {ext(62)}},
           {"F5", csi("[E"), {ext(63)}},
           {"F6", csi("17~"), {ext(64)}},
           {"F10", csi("21~"), {ext(68)}},
           {"Home", csi("1~"), {ext(scan::kHome)}},
           {"End", csi("4~"), {ext(scan::kEnd)}},
           {"Insert", csi("2~"), {ext(scan::kInsert)}},
           {"Delete", csi("3~"), {ext(scan::kDelete)}},
           {"PgDn", csi("6~"), {ext(scan::kPgDn)}},
           {"Up", csi("A"), {ext(scan::kUp)}},
           {"Shift+F1 (and F11)", csi("23~"), {ext(84)}},
           {"Shift+F2 (and F12)", csi("24~"), {ext(85)}},
           {"Shift+F3 (F13)", csi("25~"), {ext(86)}},
           {"Shift+F4 (F14)", csi("26~"), {ext(87)}},
           {"Shift+F5 (F15)", csi("28~"), {ext(88)}},
           {"Shift+F6 (F16)", csi("29~"), {ext(89)}},
           {"Shift+F7 (F17)", csi("31~"), {ext(90)}},
           {"Shift+F8 (F18)", csi("32~"), {ext(91)}},
           {"Shift+F9 (F19)", csi("33~"), {ext(92)}},
           {"Shift+F10 (F20)", csi("34~"), {ext(93)}},
       }},
      {"rxvt-unicode: $ Shift, ^ Ctrl, @ Ctrl+Shift suffixes; Alt as an ESC prefix",
       "seen: rxvt-unicode 9.30 (F-keys, Home, End, Ctrl+Left); the rest documented",
       {"rxvt-unicode-256color", "", "", ""},
       KeyFamily::RXVT,
       {
           {"F1", csi("11~"), {ext(59)}},
           {"F2", csi("12~"), {ext(60)}},
           {"F3", csi("13~"), {ext(61)}},
           {"F4", csi("14~"), {ext(62)}},
           {"F5", csi("15~"), {ext(63)}},
           {"Home", csi("7~"), {ext(scan::kHome)}},
           {"End", csi("8~"), {ext(scan::kEnd)}},
           {"Shift+Home", csi("7$"), {ext(scan::kHome)}},
           {"Ctrl+End", csi("8^"), {ext(scan::kEnd)}},
           {"Ctrl+Shift+Insert", csi("2@"), {ext(scan::kInsert)}},
           {"Ctrl+Delete", csi("3^"), {ext(scan::kDelete)}},
           {"Shift+PgUp", csi("5$"), {ext(scan::kPgUp)}},
           {"Ctrl+F1", csi("11^"), {ext(94)}},
           {"Ctrl+F5", csi("15^"), {ext(98)}},
           {"Ctrl+F10", csi("21^"), {ext(103)}},
           {"Shift+F1 (and F11)", csi("23~"), {ext(84)}},
           {"Shift+F2 (and F12)", csi("24~"), {ext(85)}},
           {"Ctrl+Shift+F1 (and Ctrl+F11): Ctrl wins", csi("23^"), {ext(94)}},
           {"Ctrl+Shift+F2 (and Ctrl+F12)", csi("24^"), {ext(95)}},
           {"Shift+F5", csi("28~"), {ext(88)}},
           {"Shift+F10", csi("34~"), {ext(93)}},
           {"Shift+F11", csi("23$"), {ext(135)}},
           {"Shift+F12", csi("24$"), {ext(136)}},
           {"Ctrl+Shift+F12", csi("24@"), {ext(138)}},
           {"Ctrl+Shift+F5: Ctrl wins", csi("28^"), {ext(98)}},
           {"Shift+Up", csi("a"), {ext(scan::kUp)}},
           {"Shift+Down", csi("b"), {ext(scan::kDown)}},
           {"Shift+Right", csi("c"), {ext(scan::kRight)}},
           {"Shift+Left", csi("d"), {ext(scan::kLeft)}},
           {"Ctrl+Up", ss3("a"), {ext(scan::kUp)}},
           {"Ctrl+Down", ss3("b"), {ext(scan::kDown)}},
           {"Ctrl+Right", ss3("c"), {ext(scan::kRight)}},
           {"Ctrl+Left", ss3("d"), {ext(scan::kLeft)}},
           {"Alt+F1", alt_csi("11~"), {ext(104)}},
           {"Alt+F10", alt_csi("21~"), {ext(113)}},
           {"Alt+Ctrl+F5", alt_csi("15^"), {ext(108)}},
           {"Alt+Up", alt_csi("A"), {ext(scan::kUp)}},
       }},
      {"PuTTY, function keys \"ESC[n~\" (its default): Shift adds ten, Ctrl is not sent, Alt is "
       "an ESC prefix, Ctrl toggles the arrows to SS3",
       "seen: pterm 0.78",
       {"putty", "", "", ""},
       KeyFamily::PUTTY,
       {
           {"F1", csi("11~"), {ext(59)}},
           {"F4", csi("14~"), {ext(62)}},
           {"F5", csi("15~"), {ext(63)}},
           {"F10", csi("21~"), {ext(68)}},
           {"Ctrl+F1: Ctrl is not sent", csi("11~"), {ext(59)}},
           {"Shift+F1 (and F11, Ctrl+Shift+F1)", csi("23~"), {ext(84)}},
           {"Shift+F2 (and F12)", csi("24~"), {ext(85)}},
           {"Shift+F5", csi("28~"), {ext(88)}},
           {"Shift+F10", csi("34~"), {ext(93)}},
           {"Alt+F1", alt_csi("11~"), {ext(104)}},
           {"Alt+F5", alt_csi("15~"), {ext(108)}},
           {"Alt+F10", alt_csi("21~"), {ext(113)}},
           {"Alt+Shift+F1: Alt wins", alt_csi("23~"), {ext(104)}},
           {"Alt+Shift+F10: Alt wins", alt_csi("34~"), {ext(113)}},
           {"Alt+Delete", alt_csi("3~"), {ext(scan::kDelete)}},
           {"Ctrl+Left", ss3("D"), {ext(scan::kLeft)}},
           {"Home", csi("1~"), {ext(scan::kHome)}},
           {"End", csi("4~"), {ext(scan::kEnd)}},
           {"Delete", csi("3~"), {ext(scan::kDelete)}},
           {"Insert", csi("2~"), {ext(scan::kInsert)}},
       }},
      {"PuTTY, function keys \"Linux\": F1-F5 as the Linux console's",
       "seen: pterm 0.78",
       {"putty", "", "", ""},
       KeyFamily::PUTTY,
       {
           {"F1", csi("[A"), {ext(59)}},
           {"F5", csi("[E"), {ext(63)}},
           {"F10", csi("21~"), {ext(68)}},
           {"Shift+F1", csi("23~"), {ext(84)}},
           {"Shift+F5", csi("28~"), {ext(88)}},
           {"Alt+F1", "\x1b" + csi("[A"), {ext(104)}},
       }},
      {"PuTTY, function keys \"Xterm R6\": F1-F4 as SS3 P..S",
       "seen: pterm 0.78",
       {"putty", "", "", ""},
       KeyFamily::PUTTY,
       {
           {"F1", ss3("P"), {ext(59)}},
           {"F4", ss3("S"), {ext(62)}},
           {"F5", csi("15~"), {ext(63)}},
           {"Shift+F1", csi("23~"), {ext(84)}},
           {"Shift+F10", csi("34~"), {ext(93)}},
           {"Alt+F1", "\x1b" + ss3("P"), {ext(104)}},
       }},
      {"PuTTY, function keys \"VT100+\": F1-F12 as SS3 P..[",
       "seen: pterm 0.78",
       {"putty-vt100", "", "", ""},
       KeyFamily::PUTTY,
       {
           {"F1", ss3("P"), {ext(59)}},
           {"F4", ss3("S"), {ext(62)}},
           {"F5", ss3("T"), {ext(63)}},
           {"F6", ss3("U"), {ext(64)}},
           {"F9", ss3("X"), {ext(67)}},
           {"F10", ss3("Y"), {ext(68)}},
           {"Shift+F1 (and F11)", ss3("Z"), {ext(84)}},
           {"Shift+F2 (and F12)", ss3("["), {ext(85)}},
           {"Shift+F5", csi("28~"), {ext(88)}},
           {"Shift+F10", csi("34~"), {ext(93)}},
           {"Alt+F10", "\x1b" + ss3("Y"), {ext(113)}},
       }},
      {"PuTTY, function keys \"SCO\": CSI and one letter; Delete is DEL, as Backspace",
       "seen: pterm 0.78",
       {"putty-sco", "", "", ""},
       KeyFamily::SCO,
       {
           {"F1", csi("M"), {ext(59)}},
           {"F2", csi("N"), {ext(60)}},
           {"F3", csi("O"), {ext(61)}},
           {"F4", csi("P"), {ext(62)}},
           {"F5", csi("Q"), {ext(63)}},
           {"F10", csi("V"), {ext(68)}},
           {"F11", csi("W"), {ext(133)}},
           {"F12", csi("X"), {ext(134)}},
           {"Shift+F1", csi("Y"), {ext(84)}},
           {"Shift+F2", csi("Z"), {ext(85)}},
           {"Shift+F5", csi("c"), {ext(88)}},
           {"Shift+F10", csi("h"), {ext(93)}},
           {"Shift+F12", csi("j"), {ext(136)}},
           {"Ctrl+F1", csi("k"), {ext(94)}},
           {"Ctrl+F5", csi("o"), {ext(98)}},
           {"Ctrl+F10", csi("t"), {ext(103)}},
           {"Ctrl+Shift+F1: Ctrl wins", csi("w"), {ext(94)}},
           {"Ctrl+Shift+F5", csi("@"), {ext(98)}},
           {"Ctrl+Shift+F6", csi("["), {ext(99)}},
           {"Ctrl+Shift+F10", csi("_"), {ext(103)}},
           {"Ctrl+Shift+F12", csi("{"), {ext(138)}},
           {"Alt+F1", alt_csi("M"), {ext(104)}},
           {"Insert", csi("L"), {ext(scan::kInsert)}},
           {"Home", csi("H"), {ext(scan::kHome)}},
           {"End", csi("F"), {ext(scan::kEnd)}},
           {"PgUp", csi("I"), {ext(scan::kPgUp)}},
           {"PgDn", csi("G"), {ext(scan::kPgDn)}},
           {"Up", csi("A"), {ext(scan::kUp)}},
           {"Delete sends DEL, the byte of Backspace", "\x7f", {ch(kBackspace)}},
       }},
      {"PuTTY, function keys \"Xterm 216+\": xterm's forms",
       "seen: pterm 0.78",
       {"putty", "", "", ""},
       KeyFamily::PUTTY,
       {
           {"F1", ss3("P"), {ext(59)}},
           {"Shift+F1", csi("1;2P"), {ext(84)}},
           {"Ctrl+F1", csi("1;5P"), {ext(94)}},
           {"Alt+F1", csi("1;3P"), {ext(104)}},
           {"Ctrl+Shift+F5", csi("15;6~"), {ext(98)}},
           {"Shift+F10", csi("21;2~"), {ext(93)}},
           {"Shift+F12", csi("24;2~"), {ext(136)}},
       }},
      {"PuTTY with its terminal-type string left at xterm: read as xterm",
       "seen: pterm 0.78",
       {"xterm", "", "", ""},
       KeyFamily::XTERM,
       {
           {"Shift+F1 in the default mode is F11 to xterm", csi("23~"), {ext(133)}},
           {"F1 in SCO mode is a mouse report's start to xterm: nothing, and the next three "
            "bytes go with it",
            csi("M") + "123",
            {}},
           {"F1 in Xterm 216+ mode", ss3("P"), {ext(59)}},
       }},
      {"st: xterm's F-keys; Delete, Insert and kin of its own outside keypad transmit mode",
       "seen: st 0.9",
       {"st-256color", "", "", ""},
       KeyFamily::ST,
       {
           {"F1", ss3("P"), {ext(59)}},
           {"Shift+F1", csi("1;2P"), {ext(84)}},
           {"Ctrl+F1", csi("1;5P"), {ext(94)}},
           {"Alt+F1", csi("1;3P"), {ext(104)}},
           {"F5", csi("15~"), {ext(63)}},
           {"Shift+F5", csi("15;2~"), {ext(88)}},
           {"Ctrl+F5", csi("15;5~"), {ext(98)}},
           {"F10", csi("21~"), {ext(68)}},
           {"Shift+F10", csi("21;2~"), {ext(93)}},
           {"F11", csi("23~"), {ext(133)}},
           {"F12", csi("24~"), {ext(134)}},
           {"Delete", csi("P"), {ext(scan::kDelete)}},
           {"Insert", csi("4h"), {ext(scan::kInsert)}},
           {"Ctrl+Delete", csi("M"), {ext(scan::kDelete)}},
           {"Shift+Delete", csi("2K"), {ext(scan::kDelete)}},
           {"Ctrl+Insert", csi("L"), {ext(scan::kInsert)}},
           {"Shift+Insert (where st does not paste)", csi("4l"), {ext(scan::kInsert)}},
           {"Home", csi("H"), {ext(scan::kHome)}},
           {"End", csi("4~"), {ext(scan::kEnd)}},
           {"Shift+Home", csi("2J"), {ext(scan::kHome)}},
           {"Ctrl+End", csi("J"), {ext(scan::kEnd)}},
           {"Shift+End", csi("K"), {ext(scan::kEnd)}},
           {"Left", csi("D"), {ext(scan::kLeft)}},
           {"keypad 1", "1", {ch('1')}},
           {"Delete in transmit mode", csi("3~"), {ext(scan::kDelete)}},
           {"Insert in transmit mode", csi("2~"), {ext(scan::kInsert)}},
           {"Left in transmit mode", ss3("D"), {ext(scan::kLeft)}},
       }},
      {"tmux, as programs inside it see the keys",
       "seen: tmux 3.3a in rxvt-unicode 9.30 and xterm 379",
       {"tmux-256color", "/tmp/tmux-0/default,4242,0", "", ""},
       KeyFamily::XTERM,
       {
           {"F1", ss3("P"), {ext(59)}},
           {"F4", ss3("S"), {ext(62)}},
           {"F5", csi("15~"), {ext(63)}},
           {"F10", csi("21~"), {ext(68)}},
           {"F12", csi("24~"), {ext(134)}},
           {"Home", csi("1~"), {ext(scan::kHome)}},
           {"End", csi("4~"), {ext(scan::kEnd)}},
           {"Ctrl+Home", csi("1;5H"), {ext(scan::kHome)}},
           {"Shift+End", csi("1;2F"), {ext(scan::kEnd)}},
           {"Up", csi("A"), {ext(scan::kUp)}},
           {"app Up", ss3("A"), {ext(scan::kUp)}},
           {"Ctrl+F1", csi("1;5P"), {ext(94)}},
           {"Shift+F1 from xterm", csi("1;2P"), {ext(84)}},
           {"Shift+F5", csi("15;2~"), {ext(88)}},
           {"Alt+F10", csi("21;3~"), {ext(113)}},
           // tmux reads rxvt's keys by its terminfo, where kf13 is Shift+F3
           // but tmux takes it for Shift+F1.
           {"Shift+F1 from rxvt-unicode comes as F11", csi("23~"), {ext(133)}},
           {"Shift+F5 from rxvt-unicode comes as Shift+F3", csi("1;2R"), {ext(86)}},
       }},
      {"tmux with TERM=screen",
       "seen: tmux 3.3a",
       {"screen", "/tmp/tmux-0/default,4242,0", "", ""},
       KeyFamily::XTERM,
       {
           {"F1", ss3("P"), {ext(59)}},
           {"F11", csi("23~"), {ext(133)}},
       }},
      {"GNU screen: its own F1-F12, modified keys of the terminal outside passed on",
       "seen: GNU screen 4.9.0 in rxvt-unicode 9.30 and xterm 379",
       {"screen", "", "4242.pts-1.host", ""},
       KeyFamily::XTERM,
       {
           {"F1", ss3("P"), {ext(59)}},
           {"F5", csi("15~"), {ext(63)}},
           {"F10", csi("21~"), {ext(68)}},
           {"Shift+F1 from xterm", csi("1;2P"), {ext(84)}},
           {"Shift+F5 from xterm", csi("15;2~"), {ext(88)}},
           {"Ctrl+F1 from rxvt-unicode", csi("11^"), {ext(94)}},
           {"Shift+F1 from rxvt-unicode comes as F11", csi("23~"), {ext(133)}},
           {"Shift+F5 from rxvt-unicode", csi("28~"), {ext(88)}},
           {"Home", csi("1~"), {ext(scan::kHome)}},
           {"End", csi("4~"), {ext(scan::kEnd)}},
       }},
  };
  return kTerminals;
}

TEST(KeyDecoderTerminals, EachTerminalsKeysByItsTerminalType) {
  for (const TerminalKeys& t : terminals()) {
    // Many terminals have cases with the same name, such as F1, so a failure needs the terminal in
    // its trace to be found.
    SCOPED_TRACE(::testing::Message() << t.terminal << " (TERM=" << t.env.term << ")");
#if VX_WITH_TERMINAL_PROFILE
    // The terminal backend picks the family from the environment.
    TerminalEnvironment env{t.env.term, t.env.tmux, t.env.sty, t.env.colorterm};
    // This is an expectation and not an assertion, so a wrong choice of family is reported and the
    // byte sequences are still checked against the intended one. The two kinds of failure stay
    // apart.
    EXPECT_EQ(traits_for(env).keys, t.family);
#endif
    expect_at_once(t.cases, t.family);
  }
}

#if VX_WITH_TERMINAL_PROFILE
// The names TERM gives a family by: the name itself or a variant of it
// (name-...), never a longer word that merely begins with it.
TEST(TerminalProfile, KeyFamilyFromTheTerminalsName) {
  // The near misses matter as much as the matches: sterm and puttyx begin like known names but
  // fall back to XTERM. The name putty-sco also fits the pattern of a putty variant, so the
  // narrower SCO rule has to win over the general one.
  struct NameCase {
    const char* term;
    KeyFamily family;
  } cases[] = {
      {"st", KeyFamily::ST},
      {"st-256color", KeyFamily::ST},
      {"stterm", KeyFamily::ST},  // Debian's name for st (package stterm)
      {"stterm-256color", KeyFamily::ST},
      {"sterm", KeyFamily::XTERM},
      {"putty", KeyFamily::PUTTY},
      {"putty-256color", KeyFamily::PUTTY},
      {"putty-sco", KeyFamily::SCO},
      {"puttyx", KeyFamily::XTERM},
      {"linux-16color", KeyFamily::LINUX},
      {"rxvt-unicode-256color", KeyFamily::RXVT},
  };
  for (const NameCase& c : cases) {
    // The other three values are left empty so that TERM alone decides the result.
    EXPECT_EQ(traits_for({c.term, "", "", ""}).keys, c.family) << "TERM=" << c.term;
  }
}
#endif

// The same bytes, different keys: what each family makes of the forms that
// two families send for different keys.
TEST(KeyDecoderTerminals, AmbiguousFormsAreReadByFamily) {
  using F = KeyFamily;
  // The list by_family names the families whose reading is pinned down for this form. A family
  // that is not listed is simply not checked for it.
  struct Ambiguous {
    const char* name;
    std::string in;
    std::vector<std::pair<F, Keys>> by_family;
  };
  const F kAll[] = {F::XTERM, F::LINUX, F::RXVT, F::PUTTY, F::SCO, F::ST};
  // For the families that read CSI M as a mouse report, exactly three more bytes belong to it,
  // whatever their values. Bytes such as 0xff must be swallowed before UTF-8 decoding sees them,
  // and the x after them must survive. SCO and st end the sequence at M, so there the same three
  // bytes are typed characters.
  const std::vector<Ambiguous> cases = {
      {"CSI 23 ~: F11, or Shift+F1 where Shift adds ten",
       csi("23~"),
       {{F::XTERM, {ext(133)}},
        {F::LINUX, {ext(84)}},
        {F::RXVT, {ext(84)}},
        {F::PUTTY, {ext(84)}},
        {F::SCO, {ext(133)}},
        {F::ST, {ext(133)}}}},
      {"CSI 24 ~: F12, or Shift+F2",
       csi("24~"),
       {{F::XTERM, {ext(134)}}, {F::RXVT, {ext(85)}}, {F::PUTTY, {ext(85)}}}},
      {"CSI 23 ^: Ctrl+F11, or rxvt's Ctrl+Shift+F1",
       csi("23^"),
       {{F::XTERM, {ext(137)}}, {F::RXVT, {ext(94)}}}},
      {"CSI 23 ; 2 ~ is Shift+F11 in every family",
       csi("23;2~"),
       {{F::XTERM, {ext(135)}}, {F::RXVT, {ext(135)}}, {F::PUTTY, {ext(135)}}}},
      {"SS3 Z: F11, or PuTTY VT100+'s Shift+F1",
       ss3("Z"),
       {{F::XTERM, {ext(133)}}, {F::PUTTY, {ext(84)}}}},
      {"CSI M and three bytes: a mouse report left on by another program, SCO's F1, st's "
       "Ctrl+Delete",
       csi("M") + " !!",
       {{F::XTERM, {}},
        {F::LINUX, {}},
        {F::RXVT, {}},
        {F::PUTTY, {}},
        {F::SCO, {ext(59), ch(' '), ch('!'), ch('!')}},
        {F::ST, {ext(scan::kDelete), ch(' '), ch('!'), ch('!')}}}},
      {"a mouse report with button, column and row past 95",
       csi("M") + "\x60\xff\xa0" + "x",
       {{F::XTERM, {ch('x')}}, {F::SCO, {ext(59), ch(0x60), ch(0xff), ch(0xa0), ch('x')}}}},
      {"CSI P: F1 in xterm's family (bare, as no xterm sends it), st's Delete, SCO's F4",
       csi("P"),
       {{F::XTERM, {ext(59)}}, {F::ST, {ext(scan::kDelete)}}, {F::SCO, {ext(62)}}}},
      {"CSI Q: F2, or SCO's F5", csi("Q"), {{F::XTERM, {ext(60)}}, {F::SCO, {ext(63)}}}},
      {"CSI 4 h: nothing, or st's Insert",
       csi("4h"),
       {{F::XTERM, {}}, {F::PUTTY, {}}, {F::ST, {ext(scan::kInsert)}}}},
      {"CSI L: nothing, or Insert in SCO and st",
       csi("L"),
       {{F::XTERM, {}}, {F::SCO, {ext(scan::kInsert)}}, {F::ST, {ext(scan::kInsert)}}}},
      {"CSI Z: Shift+Tab, or SCO's Shift+F2",
       csi("Z"),
       {{F::XTERM, {ext(15)}}, {F::SCO, {ext(85)}}}},
      {"CSI a: rxvt's Shift+Up, or SCO's Shift+F3",
       csi("a"),
       {{F::RXVT, {ext(scan::kUp)}}, {F::SCO, {ext(86)}}}},
      {"CSI [ A: the Linux console's F1, or SCO's Ctrl+Shift+F6 and A",
       csi("[A"),
       {{F::XTERM, {ext(59)}}, {F::LINUX, {ext(59)}}, {F::SCO, {ext(99), ch('A')}}}},
  };
  for (const Ambiguous& c : cases) {
    for (auto [family, keys] : c.by_family) {
      // Passing through expect_at_once also proves that no family needs the wait to decide between
      // the readings: the family alone settles it.
      expect_at_once({{c.name, c.in, keys}}, family);
    }
  }
  // Whatever the family, the digits stay digits and the common forms the
  // same keys.
  for (F family : kAll) {
    // These forms must not shift when a family gains special sequences of its own. The plain digit
    // is included because digits turn into function keys after an Escape, and without one they
    // have to stay text.
    expect_at_once({{"digit", "7", {ch('7')}},
                    {"keypad digit in application mode", ss3("q"), {ch('1')}},
                    {"F1", ss3("P"), {ext(59)}},
                    {"F5", csi("15~"), {ext(63)}},
                    {"F10", csi("21~"), {ext(68)}},
                    {"Delete", csi("3~"), {ext(scan::kDelete)}},
                    {"Insert", csi("2~"), {ext(scan::kInsert)}}},
                   family);
  }
}

TEST(KeyDecoderTerminals, AMouseReportCutShortLeavesWhatFollows) {
  // A control byte ends it at once; an unfinished one is dropped at the wait.
  expect_at_once({{"cut by Enter", csi("M") + " \r", {kEnterKey}},
                  {"cut by a sequence", csi("M") + csi("A"), {ext(scan::kUp)}}},
                 KeyFamily::XTERM);
  KeyDecoder d;
  Keys out;
  // Two of the three report bytes have come. If the decoder still counted on a third after the
  // wait, the 1 typed next would vanish and only the 2 would come out.
  d.feed(csi("M") + "!!", 0, out);
  EXPECT_EQ(d.deadline(), kWait);
  d.advance(kWait, out);
  d.feed("12", kWait, out);
  EXPECT_EQ(out, (Keys{ch('1'), ch('2')}));
}

// The application keypad, which the program never asks for, gives the
// characters printed on its keys.
const std::vector<Case> kKeypad = {
    {"0", ss3("p"), {ch('0')}}, {"1", ss3("q"), {ch('1')}},       {"2", ss3("r"), {ch('2')}},
    {"3", ss3("s"), {ch('3')}}, {"4", ss3("t"), {ch('4')}},       {"5", ss3("u"), {ch('5')}},
    {"6", ss3("v"), {ch('6')}}, {"7", ss3("w"), {ch('7')}},       {"8", ss3("x"), {ch('8')}},
    {"9", ss3("y"), {ch('9')}}, {".", ss3("n"), {ch('.')}},       {",", ss3("l"), {ch(',')}},
    {"+", ss3("k"), {ch('+')}}, {"-", ss3("m"), {ch('-')}},       {"*", ss3("j"), {ch('*')}},
    {"/", ss3("o"), {ch('/')}}, {"Enter", ss3("M"), {kEnterKey}},
};
TEST(KeyDecoderTerminals, ApplicationKeypad) {
  // In this table each final byte is the printed character plus 0x40: p is 0x70 and gives 0, which
  // is 0x30, and M is 0x4d and gives 0x0d, Enter. A new entry can be checked the same way.
  expect_at_once(kKeypad);
}

// CR gives Enter at once and is remembered, so that an LF right after it is swallowed. That is why
// CR LF is one key but LF CR is two, and why in CR CR LF only the second CR absorbs the LF. Any
// other key in between ends the pairing, as the case with x shows. The NUL entry is built by
// length because a literal would end at the zero.
const std::vector<Case> kControlBytes = {
    {"NUL is Ctrl+Space", std::string(1, '\0'), {ext(3)}},
    {"DEL is Backspace", "\x7f", {ch(kBackspace)}},
    {"BS is Backspace", "\x08", {ch(kBackspace)}},
    {"CR is Enter", "\r", {kEnterKey}},
    {"LF is Enter", "\n", {kEnterKey}},
    {"CR LF is one Enter", "\r\n", {kEnterKey}},
    {"LF CR is two", "\n\r", {kEnterKey, kEnterKey}},
    {"CR CR LF is two", "\r\r\n", {kEnterKey, kEnterKey}},
    {"CR LF LF is two", "\r\n\n", {kEnterKey, kEnterKey}},
    {"CR x LF is three keys", "\rx\n", {kEnterKey, ch('x'), kEnterKey}},
    {"Ctrl+K", "\x0b", {ch(11)}},
    {"Tab", "\t", {ch(9)}},
    {"Ctrl+A", "\x01", {ch(1)}},
    {"Ctrl+Z", "\x1a", {ch(26)}},
    {"printable", "a ~", {ch('a'), ch(' '), ch('~')}},
};
TEST(KeyDecoderBytes, ControlBytes) {
  expect_at_once(kControlBytes);
}

TEST(KeyDecoderBytes, UnknownCompleteSequencesAreDroppedAtOnce) {
  const std::vector<Case> cases = {
      {"unknown number", csi("99~"), {}},
      {"end of a paste with none begun", csi("201~"), {}},
      {"focus in", csi("I"), {}},
      {"mode report (private, with intermediate)", csi("?2026;2$y"), {}},
      {"SGR mouse report", csi("<0;10;5M"), {}},
      {"three parameters", csi("1;2;3~"), {}},
      {"intermediate byte", csi("2 q"), {}},
      {"kitty CSI u", csi("97;5u"), {}},
      {"cursor position report", csi("24;80R"), {}},
      {"modifier past xterm's range", csi("15;17~"), {}},
      {"keypad 5 without NumLock", csi("E"), {}},
      {"unknown SS3", ss3("z"), {}},
      {"unknown Linux F-key", csi("[F"), {}},
      {"Alt and an unknown sequence", alt_csi("99~"), {}},
  };
  // The byte after a dropped sequence is read as usual.
  std::vector<Case> followed = cases;
  // The added x shows that exactly the sequence was consumed. Stopping too early would type
  // leftover bytes such as the final ~, and running on would swallow the x. The SGR mouse report
  // checks the second danger: its closing M must not be taken for the start of the older report,
  // which would eat three more bytes.
  for (Case& c : followed) {
    c.in += "x";
    c.keys.push_back(ch('x'));
  }
  expect_at_once(followed);
}

// Escape before something else, with no waiting involved.
TEST(KeyDecoderEscape, EscapeBeforeAnotherKey) {
  // The literals are split because a hex escape takes all hex digits that follow: written in one
  // piece, ESC and 1 would become a single number. Of several Escapes only the last can join what
  // comes after it, so ESC ESC 1 is Escape and then F1. A sequence that is cut short is dropped,
  // and the byte that cut it is read afresh, so CSI 1 followed by CSI A still gives Up.
  const std::vector<Case> cases = {
      {"Esc 1 is F1",
       "\x1b"
       "1",
       {ext(59)}},
      {"Esc 5 is F5",
       "\x1b"
       "5",
       {ext(63)}},
      {"Esc 9 is F9",
       "\x1b"
       "9",
       {ext(67)}},
      {"Esc 0 is F10",
       "\x1b"
       "0",
       {ext(68)}},
      {"Esc then a letter",
       "\x1b"
       "a",
       {kEsc, ch('a')}},
      {"Esc then Enter", "\x1b\r", {kEsc, kEnterKey}},
      {"Esc then Backspace", "\x1b\x7f", {kEsc, ch(kBackspace)}},
      {"Esc then NUL", std::string("\x1b\0", 2), {kEsc, ext(3)}},
      {"Esc then a UTF-8 letter", "\x1b\xc3\xa9", {kEsc, ch(0x82)}},
      {"Esc Esc digit",
       "\x1b\x1b"
       "1",
       {kEsc, ext(59)}},
      {"Esc Esc letter",
       "\x1b\x1b"
       "x",
       {kEsc, kEsc, ch('x')}},
      {"three Escapes and a letter",
       "\x1b\x1b\x1b"
       "x",
       {kEsc, kEsc, kEsc, ch('x')}},
      {"Esc then Up is Alt+Up", "\x1b\x1b[A", {ext(scan::kUp)}},
      {"Alt+keypad 1 reads as Alt+1", "\x1b\x1bOq", {ext(59)}},
      {"Alt+keypad plus", "\x1b\x1bOk", {kEsc, ch('+')}},
      {"CSI cut short by a sequence", csi("1") + csi("A"), {ext(scan::kUp)}},
      {"CSI cut short by Enter", csi("1;") + "\r", {kEnterKey}},
      {"SS3 cut short by a control byte", ss3("\x01"), {ch(1)}},
      {"Linux F-key cut short", csi("[\r"), {kEnterKey}},
      {"Alt sequence cut short by Esc 5",
       alt_csi("2") + "\x1b"
                      "5",
       {ext(63)}},
      {"CSI cut short by a UTF-8 letter", csi("1\xc3\xa9"), {ch(0x82)}},
  };
  // Each case ends in a byte that removes the doubt, so even the plain Escapes must come out
  // without the clock moving.
  expect_at_once(cases);
}

TEST(KeyDecoderEscape, LoneEscapeSettlesWhenTheWaitEnds) {
  KeyDecoder d;
  Keys out;
  // Starting at 100 and not at 0 shows that the deadline counts from the arrival of the byte.
  d.feed("\x1b", 100, out);
  EXPECT_EQ(d.deadline(), 100 + kWait);
  // The boundary is exact: one millisecond early nothing may come out, and at the deadline itself
  // the Escape must. A caller that sleeps until deadline() and then advances to that time gets its
  // key on the first try.
  d.advance(100 + kWait - 1, out);
  EXPECT_EQ(out, Keys{});
  d.advance(100 + kWait, out);
  EXPECT_EQ(out, Keys{kEsc});
  EXPECT_EQ(d.deadline(), -1);
}

TEST(KeyDecoderEscape, DigitCountsOnlyWithinTheWait) {
  struct Gap {
    int64_t ms;
    Keys keys;
  };
  // Escape and 3 make F3, 61, up to a gap of kWait - 1. From kWait on they are two keys, typed one
  // after the other.
  for (const Gap& g : {Gap{0, {ext(61)}}, Gap{kWait - 1, {ext(61)}}, Gap{kWait, {kEsc, ch('3')}},
                       Gap{5 * kWait, {kEsc, ch('3')}}}) {
    KeyDecoder d;
    Keys out;
    d.feed("\x1b", 0, out);
    d.feed("3", g.ms, out);  // no advance() in between: feed settles what expired
    EXPECT_EQ(out, g.keys) << "gap " << g.ms;
  }
}

TEST(KeyDecoderEscape, TwoEscapesGiveTwoAfterTheWait) {
  KeyDecoder d;
  Keys out;
  d.feed("\x1b", 0, out);
  // The gap of 600 has to be shorter than kWait for this test to mean anything. With a shorter
  // wait the first Escape would settle during this call, and the later check for an empty result
  // would not hold.
  d.feed("\x1b", 600, out);  // the wait starts again with each byte
  EXPECT_EQ(d.deadline(), 600 + kWait);
  d.advance(600 + kWait - 1, out);
  EXPECT_EQ(out, Keys{});
  d.advance(600 + kWait, out);
  EXPECT_EQ(out, (Keys{kEsc, kEsc}));
  EXPECT_EQ(d.deadline(), -1);
}

TEST(KeyDecoderEscape, IncompleteSequencesAreDroppedWholeAtTheWait) {
  // These are starts of sequences of each kind: CSI, SS3, the Linux console's form and the Alt
  // prefix. ESC and a bracket alone are dropped as well and do not turn into Escape and a typed
  // bracket, unlike ESC alone or ESC before an ordinary letter.
  for (const std::string& in : {csi(""), csi("1;5"), ss3(""), ss3("1;"), csi("["),
                                std::string("\x1b\x1b["), alt_csi("1")}) {
    KeyDecoder d;
    Keys out;
    d.feed(in, 0, out);
    // Moving the clock to just before the end must change nothing, not even the deadline, which
    // only new input may push back.
    d.advance(kWait - 1, out);
    EXPECT_EQ(d.deadline(), kWait) << in.substr(1);
    d.advance(kWait, out);
    EXPECT_EQ(out, Keys{}) << in.substr(1);
    EXPECT_EQ(d.deadline(), -1);
    // A is the probe because it could finish several of these starts: had 1;5 been kept, it would
    // give Up. Coming out as a letter, it proves that the old bytes are gone.
    d.feed("A", kWait, out);
    EXPECT_EQ(out, Keys{ch('A')}) << in.substr(1);
  }
}

TEST(KeyDecoderEscape, GapsInsideASequenceRestartTheWait) {
  // Four bytes arrive kWait - 1 apart, so the whole sequence takes almost three waits and still
  // gives Home. The limit applies to each gap and not to the sequence as a whole.
  KeyDecoder d;
  Keys out;
  d.feed("\x1b", 0, out);
  d.feed("[", kWait - 1, out);
  d.feed("1", 2 * (kWait - 1), out);
  // The last byte came at 2 * (kWait - 1), so the deadline lies one millisecond after this time.
  // The call checks that advancing close to it leaves the sequence intact.
  d.advance(3 * (kWait - 1), out);
  d.feed("~", 3 * (kWait - 1), out);
  EXPECT_EQ(out, Keys{ext(scan::kHome)});

  // One gap of a full wait: the start is dropped, the rest is typing.
  out.clear();
  // The clock may start again at 0 because nothing is pending from the first half; the decoder
  // compares times only with those of the bytes it still holds.
  d.feed(csi("1"), 0, out);
  d.feed("~", kWait, out);
  EXPECT_EQ(out, Keys{ch('~')});
}

TEST(KeyDecoderEscape, ResetForgetsWhatIsHalfReceived) {
  KeyDecoder d;
  Keys out;
  d.feed(csi("1;"), 0, out);
  // Without the reset the A below would complete the pending sequence as an Up key. Both the bytes
  // and their deadline have to go, or the caller would be woken for a sequence that no longer
  // exists.
  d.reset();
  EXPECT_EQ(d.deadline(), -1);
  EXPECT_EQ(d.pending_bytes(), 0u);
  d.feed("A", 1, out);
  EXPECT_EQ(out, Keys{ch('A')});
}

TEST(KeyDecoderEscape, CrThenLfJoinOnlyWithinTheWait) {
  // The number n is how many Enters must come out: an LF 1 ms inside the wait is absorbed, and one
  // at the full wait is a key press of its own. Since the deadline shows nothing during this time,
  // feed has to compare the times itself.
  for (auto [gap, n] : {std::pair<int64_t, size_t>{kWait - 1, 1}, {kWait, 2}}) {
    KeyDecoder d;
    Keys out;
    d.feed("\r", 0, out);
    EXPECT_EQ(d.deadline(), -1);  // Enter is out at once; nothing to wake up for
    d.feed("\n", gap, out);
    EXPECT_EQ(out, Keys(n, kEnterKey)) << "gap " << gap;
  }
}

// A bracketed paste is text, whatever it holds; after its end keys are read
// as before. The same in every family, whose own sequences (SCO's CSI M is
// F1, st's CSI P is Delete) are no keys inside a paste either.
TEST(KeyDecoderPaste, PastedTextIsTypedAndNothingInItIsAKey) {
  // Between these markers the decoder types text and drops everything that would be a key. Outside
  // a paste the end marker has no meaning and is dropped like an unknown sequence.
  const std::string start = csi("200~");
  const std::string end = csi("201~");
  // Inside a paste the Escape rules turn around: ESC and 1 give the digit 1 and not F1, and an ESC
  // in front of the end marker must not hide it, or the paste would stay open. CSI M ends at its M
  // here, so the abc after it is kept, where xterm's family would otherwise take three bytes as a
  // mouse report. Line ends keep the CR LF rule: 29 CR LF 1 LF CR holds three Enters.
  const std::vector<Case> cases = {
      {"a number", start + "3.23" + end, {ch('3'), ch('.'), ch('2'), ch('3')}},
      {"lines: CR LF, LF and CR are each one Enter",
       start + "29\r\n1\n\r" + end,
       {ch('2'), ch('9'), kEnterKey, ch('1'), kEnterKey, kEnterKey}},
      {"Tab, BS and DEL as typed", start + "\t\x08\x7f" + end, {ch(9), ch(8), ch(8)}},
      {"UTF-8", start + "\xc3\xa9" + end, {ch(0x82)}},
      {"function keys are dropped",
       start + "1" + ss3("P") + csi("15~") + csi("21~") + csi("1;2P") + "2" + end,
       {ch('1'), ch('2')}},
      {"Escape then a digit is the digit",
       start +
           "\x1b"
           "1\x1b"
           "0" +
           end,
       {ch('1'), ch('0')}},
      {"Escape before a letter, before Escape, or last is dropped",
       start + "\x1bx\x1b\x1b" + end,
       {ch('x')}},
      {"Alt and a sequence", start + alt_csi("A") + "\x1b\x1bOq" + end, {}},
      {"other control bytes are no keys", start + std::string("\x0b\x01\x1a\0", 4) + end, {}},
      {"a colour sequence around text", start + csi("31m") + "7" + csi("0m") + end, {ch('7')}},
      {"CSI M swallows nothing", start + csi("M") + "abc" + end, {ch('a'), ch('b'), ch('c')}},
      {"st's and SCO's letters", start + csi("P") + csi("4h") + csi("N") + end, {}},
      {"the keypad", start + ss3("q") + ss3("M") + end, {}},
      {"a second start inside", start + "1" + start + "2" + end, {ch('1'), ch('2')}},
      {"keys after the end",
       start + "1" + end + ss3("P") +
           "\x1b"
           "5",
       {ch('1'), ext(59), ext(63)}},
      {"an empty paste", start + end, {}},
  };
  for (KeyFamily f : {KeyFamily::XTERM, KeyFamily::LINUX, KeyFamily::RXVT, KeyFamily::PUTTY,
                      KeyFamily::SCO, KeyFamily::ST}) {
    SCOPED_TRACE(::testing::Message() << "family " << static_cast<int>(f));
    // This also requires a deadline of -1, so the end marker has to stop the wait that an open
    // paste keeps running.
    expect_at_once(cases, f);
  }
  // The Linux console's F1 (in SCO's family CSI [ is a key of its own).
  EXPECT_EQ(decode(start + csi("[A") + end), Keys{});
}

// A paste holds the function keys off until its end, or until a wait with
// no byte: an end that never comes must not leave them dead.
TEST(KeyDecoderPaste, APasteWithoutItsEndEndsWithTheWait) {
  KeyDecoder d;
  Keys out;
  // The 1 comes out immediately, but the deadline stays set for as long as the paste is open. The
  // trailing ESC is left over on purpose: together with the F1 sequence of the next feed it forms
  // an Alt key, which a paste drops too.
  d.feed(csi("200~") + "1\x1b", 0, out);
  EXPECT_EQ(d.deadline(), kWait);
  d.feed(ss3("P"), kWait - 1, out);  // a gap shorter than the wait: still pasting
  EXPECT_EQ(out, Keys{ch('1')});
  EXPECT_EQ(d.deadline(), 2 * kWait - 1);
  // The last byte came at kWait - 1, so the paste runs out at 2 * kWait - 1. From then on the same
  // F1 bytes that were dropped above are a key again, and a lone ESC becomes Escape after its own
  // wait.
  d.advance(2 * kWait - 1, out);
  EXPECT_EQ(d.deadline(), -1);
  d.feed(ss3("P") + "\x1b", 2 * kWait, out);
  d.advance(3 * kWait, out);
  EXPECT_EQ(out, (Keys{ch('1'), ext(59), kEsc}));
}

// Every byte alone, and after Escape.
TEST(KeyDecoderBytes, EverySingleByteAndEscapeBeforeIt) {
  // The expected result for a byte once the wait is over. A lead byte such as 0xc3 comes out as
  // its own glyph only then, because a continuation byte might still follow; for that reason these
  // checks use decode and not expect_at_once.
  auto alone = [](int b) -> Keys {
    if (b == 0) return {ext(3)};
    if (b == 0x08 || b == 0x7f) return {ch(kBackspace)};
    if (b == '\r' || b == '\n') return {kEnterKey};
    return {ch(static_cast<uint8_t>(b))};  // 0x80-0xff too: its own glyph
  };
  for (int b = 0; b < 256; ++b) {
    std::string one(1, static_cast<char>(b));
    EXPECT_EQ(decode(one), alone(b)) << "byte " << b;

    Keys after_esc;
    if (b >= '1' && b <= '9') {
      // The digit 1 gives 58 + 1 = 59, F1, and 9 gives 67, F9. Zero needs its own branch: the
      // formula would give 58, while F10 is 68.
      after_esc = {ext(static_cast<uint8_t>(58 + b - '0'))};
    } else if (b == '0') {
      after_esc = {ext(68)};
    } else if (b == '[' || b == 'O') {
      after_esc = {};  // a sequence that never came
    } else {
      after_esc = {kEsc};
      // What follows the Escape is exactly what the byte gives alone. This covers ESC after ESC as
      // well, which ends as two Escapes when the wait is over.
      for (KeyPress k : alone(b)) after_esc.push_back(k);
    }
    EXPECT_EQ(decode("\x1b" + one), after_esc) << "Escape then byte " << b;
  }
}

TEST(KeyDecoderUtf8, CharactersBecomeTheirCodePage437Bytes) {
  // Valid characters are looked up in code page 437, so U+00E9 becomes 0x82. A character without a
  // glyph there gives no key at all, not a substitute. The smiley arrives as character 1, the same
  // key as Ctrl+A, so later code can't tell the two apart.
  const std::vector<Case> cases = {
      {"e acute", "\xc3\xa9", {ch(0x82)}},
      {"C cedilla", "\xc3\x87", {ch(0x80)}},
      {"one half", "\xc2\xbd", {ch(0xab)}},
      {"degree", "\xc2\xb0", {ch(0xf8)}},
      {"no-break space", "\xc2\xa0", {ch(0xff)}},
      {"pi", "\xcf\x80", {ch(0xe3)}},
      {"light shade", "\xe2\x96\x91", {ch(0xb0)}},
      {"double horizontal", "\xe2\x95\x90", {ch(0xcd)}},
      {"square root", "\xe2\x88\x9a", {ch(0xfb)}},
      {"smiley is glyph 1", "\xe2\x98\xba", {ch(1)}},
      {"euro has no glyph", "\xe2\x82\xac", {}},
      {"emoji has no glyph", "\xf0\x9f\x98\x80", {}},
      {"U+10FFFF has no glyph", "\xf4\x8f\xbf\xbf", {}},
      {"U+0085 is text, not a control", "\xc2\x85", {}},
      {"mixed with ASCII", "a\xc3\xa9 b", {ch('a'), ch(0x82), ch(' '), ch('b')}},
  };
  expect_at_once(cases);
}

TEST(KeyDecoderUtf8, InvalidBytesShowAsTheirOwnGlyphs) {
  // When a character turns out to be malformed, the bytes held so far come out one by one and the
  // offending byte is read from the start: C3 C3 A9 gives 0xc3 and then the e acute, 0x82. E0, ED,
  // F0 and F4 each narrow the range of their second byte, which rules out overlong forms,
  // surrogates and values past U+10FFFF. The stray B5 follows U+4FD9, which is valid but has no
  // glyph, so only the stray byte shows.
  const std::vector<Case> cases = {
      {"lone continuation", "\x80", {ch(0x80)}},
      {"lone BF", "\xbf", {ch(0xbf)}},
      {"FF", "\xff", {ch(0xff)}},
      {"F5 starts nothing", "\xf5", {ch(0xf5)}},
      {"overlong C0 80", "\xc0\x80", {ch(0xc0), ch(0x80)}},
      {"overlong C1 BF", "\xc1\xbf", {ch(0xc1), ch(0xbf)}},
      {"overlong E0 80 80", "\xe0\x80\x80", {ch(0xe0), ch(0x80), ch(0x80)}},
      {"overlong F0 80 80 80", "\xf0\x80\x80\x80", {ch(0xf0), ch(0x80), ch(0x80), ch(0x80)}},
      {"surrogate ED A0 80", "\xed\xa0\x80", {ch(0xed), ch(0xa0), ch(0x80)}},
      {"above U+10FFFF", "\xf4\x90\x80\x80", {ch(0xf4), ch(0x90), ch(0x80), ch(0x80)}},
      {"lead then ASCII",
       "\xc3"
       "a",
       {ch(0xc3), ch('a')}},
      {"two bytes of three then ASCII", "\xe2\x82x", {ch(0xe2), ch(0x82), ch('x')}},
      {"lead then a whole character", "\xc3\xc3\xa9", {ch(0xc3), ch(0x82)}},
      {"character then a stray continuation", "\xe4\xbf\x99\xb5", {ch(0xb5)}},
      {"lead then a sequence", "\xc3\x1b[A", {ch(0xc3), ext(scan::kUp)}},
      {"C1 CSI is no introducer",
       "\x9b"
       "A",
       {ch(0x9b), ch('A')}},
      {"C1 SS3 is no introducer",
       "\x8f"
       "P",
       {ch(0x8f), ch('P')}},
  };
  expect_at_once(cases);
}

TEST(KeyDecoderUtf8, TruncatedCharacterSettlesAtTheWait) {
  // One, two and three bytes of characters that lack their last byte. Unlike an unfinished escape
  // sequence, which is dropped, each of these bytes becomes a key when the wait ends, so input in
  // another encoding is not lost.
  for (const std::string& in : {bytes({0xc3}), bytes({0xe2, 0x82}), bytes({0xf0, 0x9f, 0x98})}) {
    KeyDecoder d;
    Keys out;
    d.feed(in, 0, out);
    d.advance(kWait - 1, out);
    EXPECT_EQ(out, Keys{});
    d.advance(kWait, out);
    Keys each;
    // The cast is needed where char is signed: 0xc3 would otherwise be a negative number before it
    // is turned into a key.
    for (char c : in) each.push_back(ch(static_cast<uint8_t>(c)));
    EXPECT_EQ(out, each);
  }
}

TEST(KeyDecoderBounds, ParametersSaturateInsteadOfWrapping) {
  // Each of these wraps to a real key in 32 or 64 bits.
  const std::vector<Case> cases = {
      {"2^32 + 2", csi("4294967298~"), {}},
      {"2^64 + 2", csi("18446744073709551618~"), {}},
      {"modifier 2^32 + 5", csi("15;4294967301~"), {}},
      {"leading zeros are still a number", csi("0000000000000000000002~"), {ext(scan::kInsert)}},
  };
  // Wrapped to 32 bits, 4294967298 would be 2, Insert, and the modifier 4294967301 would be 5,
  // making Ctrl+F5. What counts is the value and not the number of digits, so 2 behind a row of
  // zeros remains Insert.
  expect_at_once(cases);
}

TEST(KeyDecoderBounds, OverlongSequencesAreDroppedWhole) {
  for (size_t digits : {80, 10000}) {
    // The three endings are an ordinary final byte, a final letter that would make a cursor key,
    // and one more digit before that letter. Having dropped its buffer, the decoder has to go on
    // skipping up to the final byte, or the remaining zeros would be typed as text.
    for (const std::string& end : {std::string("~"), std::string("A"), std::string("5A")}) {
      KeyDecoder d;
      Keys out;
      std::string in = csi("1;" + std::string(digits, '0')) + end;
      // Feeding single bytes lets the limit be checked after each of them, so a buffer that grows
      // for a moment and shrinks again would be noticed.
      for (char c : in) {
        d.feed(std::string_view(&c, 1), 0, out);
        ASSERT_LE(d.pending_bytes(), KeyDecoder::kPendingLimit);
      }
      d.feed("xy", 0, out);
      EXPECT_EQ(out, (Keys{ch('x'), ch('y')})) << digits << " digits, then " << end;
    }
  }
}

TEST(KeyDecoderBounds, EndlessParametersStayBoundedUntilTheWait) {
  KeyDecoder d;
  Keys out;
  d.feed("\x1b[", 0, out);
  std::string garbage;
  // This makes 100,000 bytes, all of them parameter bytes, so the sequence never reaches a final
  // byte that would end it.
  for (int i = 0; i < 20000; ++i) garbage += "0;1:2";
  d.feed(garbage, 0, out);
  EXPECT_LE(d.pending_bytes(), KeyDecoder::kPendingLimit);
  EXPECT_EQ(d.deadline(), kWait);
  // Skipping must end with the wait too. Otherwise the a typed next would be taken as the final
  // byte of the garbage and only b would appear.
  d.advance(kWait, out);
  d.feed("ab", kWait, out);
  EXPECT_EQ(out, (Keys{ch('a'), ch('b')}));
}

// Input feeding strategies; all end with the clock past the wait.
Keys decode_split_at(std::string_view in, size_t at, KeyFamily family = KeyFamily::XTERM) {
  KeyDecoder d(family);
  Keys out;
  // A split at 0 or at the end makes one of the two feeds empty, which must change nothing. Both
  // happen at time 0, so a difference from decode can come only from where the input was cut.
  d.feed(in.substr(0, at), 0, out);
  d.feed(in.substr(at), 0, out);
  d.advance(kWait, out);
  return out;
}

// The result can be compared with decode only while gap_ms is below kWait; a longer gap rightly
// changes the keys.
Keys decode_byte_by_byte(std::string_view in, int64_t gap_ms, KeyFamily family = KeyFamily::XTERM) {
  KeyDecoder d(family);
  Keys out;
  int64_t t = 0;
  for (char c : in) {
    // The view points to the loop's own copy of the byte, which is gone on the next round. Bytes
    // that feed wants to keep for later must therefore be copied.
    d.feed(std::string_view(&c, 1), t, out);
    t += gap_ms;
  }
  // The last byte came at t - gap_ms, so this time lies at or past the last possible deadline.
  d.advance(t + kWait, out);
  return out;
}

// Random chunks at random gaps shorter than the wait; checks the bounds on
// the way.
Keys decode_in_chunks(std::string_view in, std::mt19937& rng, size_t max_chunk,
                      KeyFamily family = KeyFamily::XTERM) {
  KeyDecoder d(family);
  Keys out;
  std::uniform_int_distribution<size_t> chunk(1, max_chunk);
  // The upper bound is one below the wait, so no random gap can settle something that decode,
  // which gets all the input at time 0, would have joined.
  std::uniform_int_distribution<int64_t> gap(0, kWait - 1);
  int64_t t = 0;
  for (size_t i = 0; i < in.size();) {
    size_t n = std::min(chunk(rng), in.size() - i);
    d.feed(in.substr(i, n), t, out);
    // An ASSERT can't stand here: it returns without a value, and this function returns keys.
    EXPECT_LE(d.pending_bytes(), KeyDecoder::kPendingLimit);
    i += n;
    t += gap(rng);
  }
  d.advance(t + kWait, out);
  return out;
}

// Random bytes, a third of them from those that start or continue sequences
// and characters, so that the odd paths are taken often.
std::string random_stream(std::mt19937& rng, size_t n) {
  // ESC stands three times and the bracket twice among the 34 entries, so that they are drawn more
  // often than the others. The rest are parameter and final bytes, line ends and bytes that start,
  // continue or break UTF-8 characters.
  static const std::string kHot =
      bytes({0x1b, 0x1b, 0x1b, '[',  '[',  'O',  ';',  '?',  '0',  '1',  '2',  '5',
             '~',  '$',  '^',  '@',  'A',  'P',  'q',  'M',  'Z',  '\r', '\n', 0x80,
             0x9b, 0xa9, 0xbf, 0xc3, 0xe2, 0xed, 0xf0, 0xf4, 0xff, 0});
  std::uniform_int_distribution<int> any(0, 255);
  std::uniform_int_distribution<size_t> hot(0, kHot.size() - 1);
  std::string s;
  s.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    s += (any(rng) % 3 == 0) ? kHot[hot(rng)] : static_cast<char>(any(rng));
  }
  return s;
}

// Every form of the terminals of one family, and the odd cases after them.
std::string mixed_stream(KeyFamily family) {
  std::string s;
  for (const TerminalKeys& t : terminals()) {
    if (t.family != family) continue;
    // The cases are joined without anything between them, so neighbours may combine: the CR case
    // followed by the LF case gives one Enter, not two. The keys of the cases can't simply be
    // added up, which is why the split tests take an undivided decode as their yardstick.
    for (const Case& c : t.cases) s += c.in;
  }
  for (const auto* table : {&kKeypad, &kControlBytes}) {
    for (const Case& c : *table) s += c.in;
  }
  s += "\x1b"
       "1"
       "\x1b\x1b"
       "x"
       "\x1b\x1bOq"
       "\xc3\xa9\xe2\x96\x91\xc3"
       "a"
       "\xed\xa0\x80";
  // A private report, then a sequence made too long by its hundred zeros, then plain text, which
  // shows that reading resumes right after the final A.
  s += csi("99~") + csi("?2026;2$y") + csi("1;" + std::string(100, '0') + "A") + "end";
  // The paste holds an Escape before a digit, a function key, CR LF, a UTF-8 letter and a control
  // byte. The ESC 5 behind its end has to be F5 again, wherever the end marker was cut.
  s += csi("200~") + "1\x1b" + "2" + csi("21~") + "\r\n\xc3\xa9\x0b" + csi("201~") + "\x1b" + "5";
  return s;
}

TEST(KeyDecoderSplits, MixedStreamGivesTheSameKeysHoweverSplit) {
  for (KeyFamily f : {KeyFamily::XTERM, KeyFamily::LINUX, KeyFamily::RXVT, KeyFamily::PUTTY,
                      KeyFamily::SCO, KeyFamily::ST}) {
    SCOPED_TRACE(::testing::Message() << "family " << static_cast<int>(f));
    const std::string in = mixed_stream(f);
    const Keys whole = decode(in, f);
    // Comparing two nearly empty lists would prove little, so the stream must first show that it
    // gives a good number of keys.
    ASSERT_GT(whole.size(), 60u);
    for (size_t at = 0; at <= in.size(); ++at) {
      ASSERT_EQ(decode_split_at(in, at, f), whole) << "split at byte " << at;
    }
    EXPECT_EQ(decode_byte_by_byte(in, 0, f), whole);
    // This is the longest gap that may not change anything. It stretches the stream over many
    // waits and so checks that each byte restarts the wait, also inside a paste and between CR and
    // LF.
    EXPECT_EQ(decode_byte_by_byte(in, kWait - 1, f), whole);
    std::mt19937 rng(1);
    // The generator runs on from one round to the next, so the twenty rounds cut the stream in
    // different ways. It starts from the same seed for each family.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(decode_in_chunks(in, rng, 16, f), whole);
  }
}

TEST(KeyDecoderSplits, ShortRandomStreamsGiveTheSameKeysHoweverSplit) {
  std::mt19937 rng(2);
  // Length 0 is included. Streams of no or one byte skip the split loop below, since they have no
  // inner place to cut.
  std::uniform_int_distribution<size_t> len(0, 40);
  for (int n = 0; n < 3000; ++n) {
    // Each stream in one of the six families in turn.
    const auto f = static_cast<KeyFamily>(n % 6);
    const std::string in = random_stream(rng, len(rng));
    const Keys whole = decode(in, f);
    // No byte may give more than one key: bytes are typed, joined into one key or dropped. A
    // longer result would mean that some input was read twice.
    ASSERT_LE(whole.size(), in.size());
    for (size_t at = 1; at < in.size(); ++at) {
      ASSERT_EQ(decode_split_at(in, at, f), whole) << "stream " << n << " split at " << at;
    }
    ASSERT_EQ(decode_byte_by_byte(in, kWait - 1, f), whole) << "stream " << n;
  }
}

TEST(KeyDecoderBounds, MebibyteOfRandomBytesInRandomChunks) {
  // With a fixed seed the same build meets the same bytes on each run, so a failure can be
  // repeated.
  std::mt19937 rng(3);
  const std::string in = random_stream(rng, 1 << 20);
  const Keys whole = decode(in);
  EXPECT_LE(whole.size(), in.size());
  // Chunks of up to 4096 bytes at random gaps check the buffer limit along the way. The pass after
  // it feeds the same mebibyte in single bytes at time 0, so an error in chunk handling can be
  // told from one in the timing.
  EXPECT_EQ(decode_in_chunks(in, rng, 4096), whole);
  EXPECT_EQ(decode_byte_by_byte(in, 0), whole);
}

}  // namespace
}  // namespace vx
