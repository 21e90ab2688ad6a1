// What a terminal is known to do beyond plain VT100, as far as drawing and
// reading keys depend on it. The backend works this out where it runs and
// hands it to the renderer and the key decoder.
#pragma once

#include <cstdint>

namespace vx {

// How colours are written.
enum class ColorForm : uint8_t {
  // SGR 30-37, 90-97, 40-47: the terminal's own palette, which its theme may
  // move far from the PC's colours.
  ANSI16,
  // SGR 38;5 / 48;5 with the nearest colours of the fixed 6x6x6 cube and
  // grey ramp (indices 16-255), which themes leave alone.
  CUBE256,
  // SGR 38;2 / 48;2 with the classic palette's own values.
  DIRECT,
};

// Whose function and editing keys the terminal sends, where two families
// send the same bytes for different keys.
enum class KeyFamily : uint8_t {
  // xterm and the terminals built to match it (VTE, Konsole, Windows
  // Terminal, libvterm), tmux and GNU screen, and any terminal not named.
  XTERM,
  // The Linux console, rxvt/rxvt-unicode, and PuTTY in its default,
  // Linux, Xterm R6 and VT100+ modes: Shift adds ten to F1-F10, so Shift+F1
  // and Shift+F2 send what is F11 and F12 elsewhere.
  LINUX,
  RXVT,
  PUTTY,
  // PuTTY's SCO function keys (CSI M..X and on), SCO and FreeBSD consoles.
  SCO,
  // st outside keypad transmit mode: CSI P is Delete, CSI 4 h Insert.
  ST,
};

struct TerminalTraits {
  // ECH, EL and ED paint the current background colour (xterm, libvterm,
  // tmux, the Linux console). Where they leave the default background, runs
  // of blanks are written out instead.
  bool erase_in_color = true;
  ColorForm colors = ColorForm::ANSI16;
  KeyFamily keys = KeyFamily::XTERM;
};

}  // namespace vx
