// What a terminal is known to do beyond plain VT100, as far as drawing
// depends on it. The backend works this out where it runs and hands it to
// the renderer.
#pragma once

namespace vx {

struct TerminalTraits {
  // ECH, EL and ED paint the current background colour (xterm, libvterm,
  // tmux, the Linux console). Where they leave the default background, runs
  // of blanks are written out instead.
  bool erase_in_colour = true;
};

}  // namespace vx
