// The icon, drawn for one pixel size: the program's blue screen with its
// light-cyan double frame, the title block, the first prompts with the
// field cursor, and the key-hint row. Every shape but the rounded corners
// lies on whole pixels, so small sizes stay sharp.
#pragma once

#include <cstdint>
#include <vector>

namespace vx::icon {

struct Rgb {
  std::uint8_t r, g, b;
};

// A filled rectangle [x0, x1) x [y0, y1) in pixels; later ones paint over
// earlier ones.
struct Box {
  int x0, y0, x1, y1;
  Rgb color;
};

struct Drawing {
  int size;           // width and height in pixels
  int corner_radius;  // of the rounded square behind everything
  Rgb background;
  std::vector<Box> boxes;
};

Drawing draw_icon(int size);

// Straight (not premultiplied) RGBA, rows from the top; the rounded corners
// are antialiased through their alpha.
std::vector<std::uint8_t> rasterize(const Drawing& drawing);

}  // namespace vx::icon
