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
namespace keys = test::keys;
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

const std::vector<TerminalKeys>& terminals() {
  static const std::vector<TerminalKeys> kTerminals = {
      {"xterm and its kin (VTE, Windows Terminal, kitty's legacy mode, libvterm), normal and "
       "application cursor mode, with the ;m modifier parameter",
       "seen: xterm 379 (F-keys, editing keys); the rest documented",
       {"xterm-256color", "", "", ""},
       KeyFamily::XTERM,
       {
           {"Up", csi("A"), {keys::Up}},
           {"Down", csi("B"), {keys::Down}},
           {"Right", csi("C"), {keys::Right}},
           {"Left", csi("D"), {keys::Left}},
           {"Home", csi("H"), {keys::Home}},
           {"End", csi("F"), {keys::End}},
           {"app Up", ss3("A"), {keys::Up}},
           {"app Down", ss3("B"), {keys::Down}},
           {"app Right", ss3("C"), {keys::Right}},
           {"app Left", ss3("D"), {keys::Left}},
           {"app Home", ss3("H"), {keys::Home}},
           {"app End", ss3("F"), {keys::End}},
           {"Ctrl+Left", csi("1;5D"), {keys::Left}},
           {"Shift+Up", csi("1;2A"), {keys::Up}},
           {"Alt+Ctrl+Home", csi("1;7H"), {keys::Home}},
           {"Shift+End", csi("1;2F"), {keys::End}},
           {"Insert", csi("2~"), {keys::Insert}},
           {"Delete", csi("3~"), {keys::Delete}},
           {"PgUp", csi("5~"), {keys::PgUp}},
           {"PgDn", csi("6~"), {keys::PgDn}},
           {"Ctrl+Delete", csi("3;5~"), {keys::Delete}},
           {"Shift+PgUp", csi("5;2~"), {keys::PgUp}},
           {"Shift+Tab", csi("Z"), {keys::ShiftTab}},
           {"F1", ss3("P"), {keys::F1}},
           {"F2", ss3("Q"), {keys::F2}},
           {"F3", ss3("R"), {keys::F3}},
           {"F4", ss3("S"), {keys::F4}},
           {"F5", csi("15~"), {keys::F5}},
           {"F6", csi("17~"), {keys::F6}},
           {"F7", csi("18~"), {keys::F7}},
           {"F8", csi("19~"), {keys::F8}},
           {"F9", csi("20~"), {keys::F9}},
           {"F10", csi("21~"), {keys::F10}},
           {"F11", csi("23~"), {keys::F11}},
           {"F12", csi("24~"), {keys::F12}},
           {"Shift+F1", csi("1;2P"), {keys::ShiftF1}},
           {"Alt+F1", csi("1;3P"), {keys::AltF1}},
           {"Shift+Alt+F1: Alt wins", csi("1;4P"), {keys::AltF1}},
           {"Ctrl+F1", csi("1;5P"), {keys::CtrlF1}},
           {"Ctrl+Shift+F1: Ctrl wins", csi("1;6P"), {keys::CtrlF1}},
           {"Alt+Ctrl+F1: Alt wins", csi("1;7P"), {keys::AltF1}},
           {"Shift+Alt+Ctrl+F4", csi("1;8S"), {keys::AltF4}},
           {"Meta+F2 counts as Alt", csi("1;9Q"), {keys::AltF2}},
           {"Ctrl+F3", csi("1;5R"), {keys::CtrlF3}},
           {"Shift+F5", csi("15;2~"), {keys::ShiftF5}},
           {"Ctrl+F5", csi("15;5~"), {keys::CtrlF5}},
           {"Alt+F5", csi("15;3~"), {keys::AltF5}},
           {"Shift+F10", csi("21;2~"), {keys::ShiftF10}},
           {"Ctrl+F10", csi("21;5~"), {keys::CtrlF10}},
           {"Alt+F10", csi("21;3~"), {keys::AltF10}},
           {"Shift+F11", csi("23;2~"), {keys::ShiftF11}},
           {"Shift+F12", csi("24;2~"), {keys::ShiftF12}},
           {"Ctrl+F11", csi("23;5~"), {keys::CtrlF11}},
           {"Ctrl+F12", csi("24;5~"), {keys::CtrlF12}},
           {"Alt+F11", csi("23;3~"), {keys::AltF11}},
           {"Alt+F12", csi("24;3~"), {keys::AltF12}},
           {"Ctrl+Shift+F12: Ctrl wins", csi("24;6~"), {keys::CtrlF12}},
           {"Alt+Ctrl+F11: Alt wins", csi("23;7~"), {keys::AltF11}},
           // Old xterm and VTE put the modifier into SS3.
           {"old Shift+F1", ss3("1;2P"), {keys::ShiftF1}},
           {"old Ctrl+F4", ss3("1;5S"), {keys::CtrlF4}},
       }},
      {"a VTE terminal (lxterminal; GNOME Terminal and Tilix share VTE)",
       "seen: lxterminal 0.4.0 with VTE 0.70 (F10 opens its menu and sends nothing)",
       {"xterm-256color", "", "", ""},
       KeyFamily::XTERM,
       {
           {"F1", ss3("P"), {keys::F1}},
           {"Shift+F1", csi("1;2P"), {keys::ShiftF1}},
           {"Ctrl+F1", csi("1;5P"), {keys::CtrlF1}},
           {"Alt+F1", csi("1;3P"), {keys::AltF1}},
           {"F5", csi("15~"), {keys::F5}},
           {"Shift+F5", csi("15;2~"), {keys::ShiftF5}},
           {"F11", csi("23~"), {keys::F11}},
           {"Delete", csi("3~"), {keys::Delete}},
           {"Insert", csi("2~"), {keys::Insert}},
           {"Home", csi("H"), {keys::Home}},
           {"End", csi("F"), {keys::End}},
       }},
      {"Konsole: modified F1-F4 as SS3 with the modifier alone",
       "seen: Konsole 22.12 (TERM=xterm there; its profiles set xterm-256color)",
       {"xterm", "", "", ""},
       KeyFamily::XTERM,
       {
           {"F1", ss3("P"), {keys::F1}},
           {"Shift+F1", ss3("2P"), {keys::ShiftF1}},
           {"Ctrl+F1", ss3("5P"), {keys::CtrlF1}},
           {"Alt+F1", ss3("3P"), {keys::AltF1}},
           {"Alt+F3", ss3("3R"), {keys::AltF3}},
           {"F5", csi("15~"), {keys::F5}},
           {"Shift+F5", csi("15;2~"), {keys::ShiftF5}},
           {"F10", csi("21~"), {keys::F10}},
           {"Shift+F10", csi("21;2~"), {keys::ShiftF10}},
           {"F11", csi("23~"), {keys::F11}},
           {"Delete", csi("3~"), {keys::Delete}},
           {"Insert", csi("2~"), {keys::Insert}},
       }},
      {"the Linux console (kernel keymap: Shift adds ten to the F-key)",
       "documented: the kernel's default keymap and terminfo linux",
       {"linux", "", "", ""},
       KeyFamily::LINUX,
       {
           {"F1", csi("[A"), {keys::F1}},
           {"F2", csi("[B"), {keys::F2}},
           {"F3", csi("[C"), {keys::F3}},
           {"F4", csi("[D"), {keys::F4}},
           {"F5", csi("[E"), {keys::F5}},
           {"F6", csi("17~"), {keys::F6}},
           {"F10", csi("21~"), {keys::F10}},
           {"Home", csi("1~"), {keys::Home}},
           {"End", csi("4~"), {keys::End}},
           {"Insert", csi("2~"), {keys::Insert}},
           {"Delete", csi("3~"), {keys::Delete}},
           {"PgDn", csi("6~"), {keys::PgDn}},
           {"Up", csi("A"), {keys::Up}},
           {"Shift+F1 (and F11)", csi("23~"), {keys::ShiftF1}},
           {"Shift+F2 (and F12)", csi("24~"), {keys::ShiftF2}},
           {"Shift+F3 (F13)", csi("25~"), {keys::ShiftF3}},
           {"Shift+F4 (F14)", csi("26~"), {keys::ShiftF4}},
           {"Shift+F5 (F15)", csi("28~"), {keys::ShiftF5}},
           {"Shift+F6 (F16)", csi("29~"), {keys::ShiftF6}},
           {"Shift+F7 (F17)", csi("31~"), {keys::ShiftF7}},
           {"Shift+F8 (F18)", csi("32~"), {keys::ShiftF8}},
           {"Shift+F9 (F19)", csi("33~"), {keys::ShiftF9}},
           {"Shift+F10 (F20)", csi("34~"), {keys::ShiftF10}},
       }},
      {"rxvt-unicode: $ Shift, ^ Ctrl, @ Ctrl+Shift suffixes; Alt as an ESC prefix",
       "seen: rxvt-unicode 9.30 (F-keys, Home, End, Ctrl+Left); the rest documented",
       {"rxvt-unicode-256color", "", "", ""},
       KeyFamily::RXVT,
       {
           {"F1", csi("11~"), {keys::F1}},
           {"F2", csi("12~"), {keys::F2}},
           {"F3", csi("13~"), {keys::F3}},
           {"F4", csi("14~"), {keys::F4}},
           {"F5", csi("15~"), {keys::F5}},
           {"Home", csi("7~"), {keys::Home}},
           {"End", csi("8~"), {keys::End}},
           {"Shift+Home", csi("7$"), {keys::Home}},
           {"Ctrl+End", csi("8^"), {keys::End}},
           {"Ctrl+Shift+Insert", csi("2@"), {keys::Insert}},
           {"Ctrl+Delete", csi("3^"), {keys::Delete}},
           {"Shift+PgUp", csi("5$"), {keys::PgUp}},
           {"Ctrl+F1", csi("11^"), {keys::CtrlF1}},
           {"Ctrl+F5", csi("15^"), {keys::CtrlF5}},
           {"Ctrl+F10", csi("21^"), {keys::CtrlF10}},
           {"Shift+F1 (and F11)", csi("23~"), {keys::ShiftF1}},
           {"Shift+F2 (and F12)", csi("24~"), {keys::ShiftF2}},
           {"Ctrl+Shift+F1 (and Ctrl+F11): Ctrl wins", csi("23^"), {keys::CtrlF1}},
           {"Ctrl+Shift+F2 (and Ctrl+F12)", csi("24^"), {keys::CtrlF2}},
           {"Shift+F5", csi("28~"), {keys::ShiftF5}},
           {"Shift+F10", csi("34~"), {keys::ShiftF10}},
           {"Shift+F11", csi("23$"), {keys::ShiftF11}},
           {"Shift+F12", csi("24$"), {keys::ShiftF12}},
           {"Ctrl+Shift+F12", csi("24@"), {keys::CtrlF12}},
           {"Ctrl+Shift+F5: Ctrl wins", csi("28^"), {keys::CtrlF5}},
           {"Shift+Up", csi("a"), {keys::Up}},
           {"Shift+Down", csi("b"), {keys::Down}},
           {"Shift+Right", csi("c"), {keys::Right}},
           {"Shift+Left", csi("d"), {keys::Left}},
           {"Ctrl+Up", ss3("a"), {keys::Up}},
           {"Ctrl+Down", ss3("b"), {keys::Down}},
           {"Ctrl+Right", ss3("c"), {keys::Right}},
           {"Ctrl+Left", ss3("d"), {keys::Left}},
           {"Alt+F1", alt_csi("11~"), {keys::AltF1}},
           {"Alt+F10", alt_csi("21~"), {keys::AltF10}},
           {"Alt+Ctrl+F5", alt_csi("15^"), {keys::AltF5}},
           {"Alt+Up", alt_csi("A"), {keys::Up}},
       }},
      {"PuTTY, function keys \"ESC[n~\" (its default): Shift adds ten, Ctrl is not sent, Alt is "
       "an ESC prefix, Ctrl toggles the arrows to SS3",
       "seen: pterm 0.78",
       {"putty", "", "", ""},
       KeyFamily::PUTTY,
       {
           {"F1", csi("11~"), {keys::F1}},
           {"F4", csi("14~"), {keys::F4}},
           {"F5", csi("15~"), {keys::F5}},
           {"F10", csi("21~"), {keys::F10}},
           {"Ctrl+F1: Ctrl is not sent", csi("11~"), {keys::F1}},
           {"Shift+F1 (and F11, Ctrl+Shift+F1)", csi("23~"), {keys::ShiftF1}},
           {"Shift+F2 (and F12)", csi("24~"), {keys::ShiftF2}},
           {"Shift+F5", csi("28~"), {keys::ShiftF5}},
           {"Shift+F10", csi("34~"), {keys::ShiftF10}},
           {"Alt+F1", alt_csi("11~"), {keys::AltF1}},
           {"Alt+F5", alt_csi("15~"), {keys::AltF5}},
           {"Alt+F10", alt_csi("21~"), {keys::AltF10}},
           {"Alt+Shift+F1: Alt wins", alt_csi("23~"), {keys::AltF1}},
           {"Alt+Shift+F10: Alt wins", alt_csi("34~"), {keys::AltF10}},
           {"Alt+Delete", alt_csi("3~"), {keys::Delete}},
           {"Ctrl+Left", ss3("D"), {keys::Left}},
           {"Home", csi("1~"), {keys::Home}},
           {"End", csi("4~"), {keys::End}},
           {"Delete", csi("3~"), {keys::Delete}},
           {"Insert", csi("2~"), {keys::Insert}},
       }},
      {"PuTTY, function keys \"Linux\": F1-F5 as the Linux console's",
       "seen: pterm 0.78",
       {"putty", "", "", ""},
       KeyFamily::PUTTY,
       {
           {"F1", csi("[A"), {keys::F1}},
           {"F5", csi("[E"), {keys::F5}},
           {"F10", csi("21~"), {keys::F10}},
           {"Shift+F1", csi("23~"), {keys::ShiftF1}},
           {"Shift+F5", csi("28~"), {keys::ShiftF5}},
           {"Alt+F1", "\x1b" + csi("[A"), {keys::AltF1}},
       }},
      {"PuTTY, function keys \"Xterm R6\": F1-F4 as SS3 P..S",
       "seen: pterm 0.78",
       {"putty", "", "", ""},
       KeyFamily::PUTTY,
       {
           {"F1", ss3("P"), {keys::F1}},
           {"F4", ss3("S"), {keys::F4}},
           {"F5", csi("15~"), {keys::F5}},
           {"Shift+F1", csi("23~"), {keys::ShiftF1}},
           {"Shift+F10", csi("34~"), {keys::ShiftF10}},
           {"Alt+F1", "\x1b" + ss3("P"), {keys::AltF1}},
       }},
      {"PuTTY, function keys \"VT100+\": F1-F12 as SS3 P..[",
       "seen: pterm 0.78",
       {"putty-vt100", "", "", ""},
       KeyFamily::PUTTY,
       {
           {"F1", ss3("P"), {keys::F1}},
           {"F4", ss3("S"), {keys::F4}},
           {"F5", ss3("T"), {keys::F5}},
           {"F6", ss3("U"), {keys::F6}},
           {"F9", ss3("X"), {keys::F9}},
           {"F10", ss3("Y"), {keys::F10}},
           {"Shift+F1 (and F11)", ss3("Z"), {keys::ShiftF1}},
           {"Shift+F2 (and F12)", ss3("["), {keys::ShiftF2}},
           {"Shift+F5", csi("28~"), {keys::ShiftF5}},
           {"Shift+F10", csi("34~"), {keys::ShiftF10}},
           {"Alt+F10", "\x1b" + ss3("Y"), {keys::AltF10}},
       }},
      {"PuTTY, function keys \"SCO\": CSI and one letter; Delete is DEL, as Backspace",
       "seen: pterm 0.78",
       {"putty-sco", "", "", ""},
       KeyFamily::SCO,
       {
           {"F1", csi("M"), {keys::F1}},
           {"F2", csi("N"), {keys::F2}},
           {"F3", csi("O"), {keys::F3}},
           {"F4", csi("P"), {keys::F4}},
           {"F5", csi("Q"), {keys::F5}},
           {"F10", csi("V"), {keys::F10}},
           {"F11", csi("W"), {keys::F11}},
           {"F12", csi("X"), {keys::F12}},
           {"Shift+F1", csi("Y"), {keys::ShiftF1}},
           {"Shift+F2", csi("Z"), {keys::ShiftF2}},
           {"Shift+F5", csi("c"), {keys::ShiftF5}},
           {"Shift+F10", csi("h"), {keys::ShiftF10}},
           {"Shift+F12", csi("j"), {keys::ShiftF12}},
           {"Ctrl+F1", csi("k"), {keys::CtrlF1}},
           {"Ctrl+F5", csi("o"), {keys::CtrlF5}},
           {"Ctrl+F10", csi("t"), {keys::CtrlF10}},
           {"Ctrl+Shift+F1: Ctrl wins", csi("w"), {keys::CtrlF1}},
           {"Ctrl+Shift+F5", csi("@"), {keys::CtrlF5}},
           {"Ctrl+Shift+F6", csi("["), {keys::CtrlF6}},
           {"Ctrl+Shift+F10", csi("_"), {keys::CtrlF10}},
           {"Ctrl+Shift+F12", csi("{"), {keys::CtrlF12}},
           {"Alt+F1", alt_csi("M"), {keys::AltF1}},
           {"Insert", csi("L"), {keys::Insert}},
           {"Home", csi("H"), {keys::Home}},
           {"End", csi("F"), {keys::End}},
           {"PgUp", csi("I"), {keys::PgUp}},
           {"PgDn", csi("G"), {keys::PgDn}},
           {"Up", csi("A"), {keys::Up}},
           {"Delete sends DEL, the byte of Backspace", "\x7f", {ch(kBackspace)}},
       }},
      {"PuTTY, function keys \"Xterm 216+\": xterm's forms",
       "seen: pterm 0.78",
       {"putty", "", "", ""},
       KeyFamily::PUTTY,
       {
           {"F1", ss3("P"), {keys::F1}},
           {"Shift+F1", csi("1;2P"), {keys::ShiftF1}},
           {"Ctrl+F1", csi("1;5P"), {keys::CtrlF1}},
           {"Alt+F1", csi("1;3P"), {keys::AltF1}},
           {"Ctrl+Shift+F5", csi("15;6~"), {keys::CtrlF5}},
           {"Shift+F10", csi("21;2~"), {keys::ShiftF10}},
           {"Shift+F12", csi("24;2~"), {keys::ShiftF12}},
       }},
      {"PuTTY with its terminal-type string left at xterm: read as xterm",
       "seen: pterm 0.78",
       {"xterm", "", "", ""},
       KeyFamily::XTERM,
       {
           {"Shift+F1 in the default mode is F11 to xterm", csi("23~"), {keys::F11}},
           {"F1 in SCO mode is a mouse report's start to xterm: nothing, and the next three "
            "bytes go with it",
            csi("M") + "123",
            {}},
           {"F1 in Xterm 216+ mode", ss3("P"), {keys::F1}},
       }},
      {"st: xterm's F-keys; Delete, Insert and kin of its own outside keypad transmit mode",
       "seen: st 0.9",
       {"st-256color", "", "", ""},
       KeyFamily::ST,
       {
           {"F1", ss3("P"), {keys::F1}},
           {"Shift+F1", csi("1;2P"), {keys::ShiftF1}},
           {"Ctrl+F1", csi("1;5P"), {keys::CtrlF1}},
           {"Alt+F1", csi("1;3P"), {keys::AltF1}},
           {"F5", csi("15~"), {keys::F5}},
           {"Shift+F5", csi("15;2~"), {keys::ShiftF5}},
           {"Ctrl+F5", csi("15;5~"), {keys::CtrlF5}},
           {"F10", csi("21~"), {keys::F10}},
           {"Shift+F10", csi("21;2~"), {keys::ShiftF10}},
           {"F11", csi("23~"), {keys::F11}},
           {"F12", csi("24~"), {keys::F12}},
           {"Delete", csi("P"), {keys::Delete}},
           {"Insert", csi("4h"), {keys::Insert}},
           {"Ctrl+Delete", csi("M"), {keys::Delete}},
           {"Shift+Delete", csi("2K"), {keys::Delete}},
           {"Ctrl+Insert", csi("L"), {keys::Insert}},
           {"Shift+Insert (where st does not paste)", csi("4l"), {keys::Insert}},
           {"Home", csi("H"), {keys::Home}},
           {"End", csi("4~"), {keys::End}},
           {"Shift+Home", csi("2J"), {keys::Home}},
           {"Ctrl+End", csi("J"), {keys::End}},
           {"Shift+End", csi("K"), {keys::End}},
           {"Left", csi("D"), {keys::Left}},
           {"keypad 1", "1", {ch('1')}},
           {"Delete in transmit mode", csi("3~"), {keys::Delete}},
           {"Insert in transmit mode", csi("2~"), {keys::Insert}},
           {"Left in transmit mode", ss3("D"), {keys::Left}},
       }},
      {"tmux, as programs inside it see the keys",
       "seen: tmux 3.3a in rxvt-unicode 9.30 and xterm 379",
       {"tmux-256color", "/tmp/tmux-0/default,4242,0", "", ""},
       KeyFamily::XTERM,
       {
           {"F1", ss3("P"), {keys::F1}},
           {"F4", ss3("S"), {keys::F4}},
           {"F5", csi("15~"), {keys::F5}},
           {"F10", csi("21~"), {keys::F10}},
           {"F12", csi("24~"), {keys::F12}},
           {"Home", csi("1~"), {keys::Home}},
           {"End", csi("4~"), {keys::End}},
           {"Ctrl+Home", csi("1;5H"), {keys::Home}},
           {"Shift+End", csi("1;2F"), {keys::End}},
           {"Up", csi("A"), {keys::Up}},
           {"app Up", ss3("A"), {keys::Up}},
           {"Ctrl+F1", csi("1;5P"), {keys::CtrlF1}},
           {"Shift+F1 from xterm", csi("1;2P"), {keys::ShiftF1}},
           {"Shift+F5", csi("15;2~"), {keys::ShiftF5}},
           {"Alt+F10", csi("21;3~"), {keys::AltF10}},
           // tmux reads rxvt's keys by its terminfo, where kf13 is Shift+F3
           // but tmux takes it for Shift+F1.
           {"Shift+F1 from rxvt-unicode comes as F11", csi("23~"), {keys::F11}},
           {"Shift+F5 from rxvt-unicode comes as Shift+F3", csi("1;2R"), {keys::ShiftF3}},
       }},
      {"tmux with TERM=screen",
       "seen: tmux 3.3a",
       {"screen", "/tmp/tmux-0/default,4242,0", "", ""},
       KeyFamily::XTERM,
       {
           {"F1", ss3("P"), {keys::F1}},
           {"F11", csi("23~"), {keys::F11}},
       }},
      {"GNU screen: its own F1-F12, modified keys of the terminal outside passed on",
       "seen: GNU screen 4.9.0 in rxvt-unicode 9.30 and xterm 379",
       {"screen", "", "4242.pts-1.host", ""},
       KeyFamily::XTERM,
       {
           {"F1", ss3("P"), {keys::F1}},
           {"F5", csi("15~"), {keys::F5}},
           {"F10", csi("21~"), {keys::F10}},
           {"Shift+F1 from xterm", csi("1;2P"), {keys::ShiftF1}},
           {"Shift+F5 from xterm", csi("15;2~"), {keys::ShiftF5}},
           {"Ctrl+F1 from rxvt-unicode", csi("11^"), {keys::CtrlF1}},
           {"Shift+F1 from rxvt-unicode comes as F11", csi("23~"), {keys::F11}},
           {"Shift+F5 from rxvt-unicode", csi("28~"), {keys::ShiftF5}},
           {"Home", csi("1~"), {keys::Home}},
           {"End", csi("4~"), {keys::End}},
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
  struct Ambiguous {
    const char* name;
    std::string in;
    std::vector<std::pair<F, Keys>> by_family;
  };
  const F kAll[] = {F::XTERM, F::LINUX, F::RXVT, F::PUTTY, F::SCO, F::ST};
  const std::vector<Ambiguous> cases = {
      {"CSI 23 ~: F11, or Shift+F1 where Shift adds ten",
       csi("23~"),
       {{F::XTERM, {keys::F11}},
        {F::LINUX, {keys::ShiftF1}},
        {F::RXVT, {keys::ShiftF1}},
        {F::PUTTY, {keys::ShiftF1}},
        {F::SCO, {keys::F11}},
        {F::ST, {keys::F11}}}},
      {"CSI 24 ~: F12, or Shift+F2",
       csi("24~"),
       {{F::XTERM, {keys::F12}}, {F::RXVT, {keys::ShiftF2}}, {F::PUTTY, {keys::ShiftF2}}}},
      {"CSI 23 ^: Ctrl+F11, or rxvt's Ctrl+Shift+F1",
       csi("23^"),
       {{F::XTERM, {keys::CtrlF11}}, {F::RXVT, {keys::CtrlF1}}}},
      {"CSI 23 ; 2 ~ is Shift+F11 in every family",
       csi("23;2~"),
       {{F::XTERM, {keys::ShiftF11}}, {F::RXVT, {keys::ShiftF11}}, {F::PUTTY, {keys::ShiftF11}}}},
      {"SS3 Z: F11, or PuTTY VT100+'s Shift+F1",
       ss3("Z"),
       {{F::XTERM, {keys::F11}}, {F::PUTTY, {keys::ShiftF1}}}},
      {"CSI M and three bytes: a mouse report left on by another program, SCO's F1, st's "
       "Ctrl+Delete",
       csi("M") + " !!",
       {{F::XTERM, {}},
        {F::LINUX, {}},
        {F::RXVT, {}},
        {F::PUTTY, {}},
        {F::SCO, {keys::F1, ch(' '), ch('!'), ch('!')}},
        {F::ST, {keys::Delete, ch(' '), ch('!'), ch('!')}}}},
      {"a mouse report with button, column and row past 95",
       csi("M") + "\x60\xff\xa0" + "x",
       {{F::XTERM, {ch('x')}}, {F::SCO, {keys::F1, ch(0x60), ch(0xff), ch(0xa0), ch('x')}}}},
      {"CSI P: F1 in xterm's family (bare, as no xterm sends it), st's Delete, SCO's F4",
       csi("P"),
       {{F::XTERM, {keys::F1}}, {F::ST, {keys::Delete}}, {F::SCO, {keys::F4}}}},
      {"CSI Q: F2, or SCO's F5", csi("Q"), {{F::XTERM, {keys::F2}}, {F::SCO, {keys::F5}}}},
      {"CSI 4 h: nothing, or st's Insert",
       csi("4h"),
       {{F::XTERM, {}}, {F::PUTTY, {}}, {F::ST, {keys::Insert}}}},
      {"CSI L: nothing, or Insert in SCO and st",
       csi("L"),
       {{F::XTERM, {}}, {F::SCO, {keys::Insert}}, {F::ST, {keys::Insert}}}},
      {"CSI Z: Shift+Tab, or SCO's Shift+F2",
       csi("Z"),
       {{F::XTERM, {keys::ShiftTab}}, {F::SCO, {keys::ShiftF2}}}},
      {"CSI a: rxvt's Shift+Up, or SCO's Shift+F3",
       csi("a"),
       {{F::RXVT, {keys::Up}}, {F::SCO, {keys::ShiftF3}}}},
      {"CSI [ A: the Linux console's F1, or SCO's Ctrl+Shift+F6 and A",
       csi("[A"),
       {{F::XTERM, {keys::F1}}, {F::LINUX, {keys::F1}}, {F::SCO, {keys::CtrlF6, ch('A')}}}},
  };
  for (const Ambiguous& c : cases) {
    for (auto [family, keys] : c.by_family) {
      expect_at_once({{c.name, c.in, keys}}, family);
    }
  }
  // Whatever the family, the digits stay digits and the common forms the
  // same keys.
  for (F family : kAll) {
    expect_at_once({{"digit", "7", {ch('7')}},
                    {"keypad digit in application mode", ss3("q"), {ch('1')}},
                    {"F1", ss3("P"), {keys::F1}},
                    {"F5", csi("15~"), {keys::F5}},
                    {"F10", csi("21~"), {keys::F10}},
                    {"Delete", csi("3~"), {keys::Delete}},
                    {"Insert", csi("2~"), {keys::Insert}}},
                   family);
  }
}

TEST(KeyDecoderTerminals, AMouseReportCutShortLeavesWhatFollows) {
  // A control byte ends it at once; an unfinished one is dropped at the wait.
  expect_at_once({{"cut by Enter", csi("M") + " \r", {kEnterKey}},
                  {"cut by a sequence", csi("M") + csi("A"), {keys::Up}}},
                 KeyFamily::XTERM);
  KeyDecoder d;
  Keys out;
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

const std::vector<Case> kControlBytes = {
    {"NUL is Ctrl+Space", std::string(1, '\0'), {keys::CtrlAt}},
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
  const std::vector<Case> cases = {
      {"Esc 1 is F1",
       "\x1b"
       "1",
       {keys::F1}},
      {"Esc 5 is F5",
       "\x1b"
       "5",
       {keys::F5}},
      {"Esc 9 is F9",
       "\x1b"
       "9",
       {keys::F9}},
      {"Esc 0 is F10",
       "\x1b"
       "0",
       {keys::F10}},
      {"Esc then a letter",
       "\x1b"
       "a",
       {kEsc, ch('a')}},
      {"Esc then Enter", "\x1b\r", {kEsc, kEnterKey}},
      {"Esc then Backspace", "\x1b\x7f", {kEsc, ch(kBackspace)}},
      {"Esc then NUL", std::string("\x1b\0", 2), {kEsc, keys::CtrlAt}},
      {"Esc then a UTF-8 letter", "\x1b\xc3\xa9", {kEsc, ch(0x82)}},
      {"Esc Esc digit",
       "\x1b\x1b"
       "1",
       {kEsc, keys::F1}},
      {"Esc Esc letter",
       "\x1b\x1b"
       "x",
       {kEsc, kEsc, ch('x')}},
      {"three Escapes and a letter",
       "\x1b\x1b\x1b"
       "x",
       {kEsc, kEsc, kEsc, ch('x')}},
      {"Esc then Up is Alt+Up", "\x1b\x1b[A", {keys::Up}},
      {"Alt+keypad 1 reads as Alt+1", "\x1b\x1bOq", {keys::F1}},
      {"Alt+keypad plus", "\x1b\x1bOk", {kEsc, ch('+')}},
      {"CSI cut short by a sequence", csi("1") + csi("A"), {keys::Up}},
      {"CSI cut short by Enter", csi("1;") + "\r", {kEnterKey}},
      {"SS3 cut short by a control byte", ss3("\x01"), {ch(1)}},
      {"Linux F-key cut short", csi("[\r"), {kEnterKey}},
      {"Alt sequence cut short by Esc 5",
       alt_csi("2") + "\x1b"
                      "5",
       {keys::F5}},
      {"CSI cut short by a UTF-8 letter", csi("1\xc3\xa9"), {ch(0x82)}},
  };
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
  for (const Gap& g : {Gap{0, {keys::F3}}, Gap{kWait - 1, {keys::F3}}, Gap{kWait, {kEsc, ch('3')}},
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
  KeyDecoder d;
  Keys out;
  d.feed("\x1b", 0, out);
  d.feed("[", kWait - 1, out);
  d.feed("1", 2 * (kWait - 1), out);
  d.advance(3 * (kWait - 1), out);
  d.feed("~", 3 * (kWait - 1), out);
  EXPECT_EQ(out, Keys{keys::Home});

  // One gap of a full wait: the start is dropped, the rest is typing.
  out.clear();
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
  const std::string start = csi("200~");
  const std::string end = csi("201~");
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
       {ch('1'), keys::F1, keys::F5}},
      {"an empty paste", start + end, {}},
  };
  for (KeyFamily f : {KeyFamily::XTERM, KeyFamily::LINUX, KeyFamily::RXVT, KeyFamily::PUTTY,
                      KeyFamily::SCO, KeyFamily::ST}) {
    SCOPED_TRACE(::testing::Message() << "family " << static_cast<int>(f));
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
  d.feed(csi("200~") + "1\x1b", 0, out);
  EXPECT_EQ(d.deadline(), kWait);
  d.feed(ss3("P"), kWait - 1, out);  // a gap shorter than the wait: still pasting
  EXPECT_EQ(out, Keys{ch('1')});
  EXPECT_EQ(d.deadline(), 2 * kWait - 1);
  d.advance(2 * kWait - 1, out);
  EXPECT_EQ(d.deadline(), -1);
  d.feed(ss3("P") + "\x1b", 2 * kWait, out);
  d.advance(3 * kWait, out);
  EXPECT_EQ(out, (Keys{ch('1'), keys::F1, kEsc}));
}

// Every byte alone, and after Escape.
TEST(KeyDecoderBytes, EverySingleByteAndEscapeBeforeIt) {
  // Escape then a digit n is Fn, and Escape then 0 is F10.
  const KeyPress kEscapeDigit[] = {keys::F10, keys::F1, keys::F2, keys::F3, keys::F4,
                                   keys::F5,  keys::F6, keys::F7, keys::F8, keys::F9};
  auto alone = [](int b) -> Keys {
    if (b == 0) return {keys::CtrlAt};
    if (b == 0x08 || b == 0x7f) return {ch(kBackspace)};
    if (b == '\r' || b == '\n') return {kEnterKey};
    return {ch(static_cast<uint8_t>(b))};  // 0x80-0xff too: its own glyph
  };
  for (int b = 0; b < 256; ++b) {
    std::string one(1, static_cast<char>(b));
    EXPECT_EQ(decode(one), alone(b)) << "byte " << b;

    Keys after_esc;
    if (b >= '0' && b <= '9') {
      after_esc = {kEscapeDigit[b - '0']};
    } else if (b == '[' || b == 'O') {
      after_esc = {};  // a sequence that never came
    } else {
      after_esc = {kEsc};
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
      {"lead then a sequence", "\xc3\x1b[A", {ch(0xc3), keys::Up}},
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
      {"leading zeros are still a number", csi("0000000000000000000002~"), {keys::Insert}},
  };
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
