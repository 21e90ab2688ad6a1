// The icon's geometry. Lines are a 32nd of the size (at least a pixel) and
// the frame stands a 16th in from the edge; what does not fit at a small
// size (the key hints, the later prompts) is left out there.
#include "packaging/icon/icon_drawing.h"

#include <algorithm>

namespace vx::icon {
namespace {

// The program's own colours: 1 (blue), 11 (light cyan), 12 (light red, the
// field editor's cursor cell).
constexpr Rgb kBlue = {0x00, 0x00, 0xAA};
constexpr Rgb kLightCyan = {0x55, 0xFF, 0xFF};
constexpr Rgb kLightRed = {0xFF, 0x55, 0x55};

int scaled(int size, int numerator, int denominator) {
  return std::max(1, (size * numerator + denominator / 2) / denominator);
}

// The outline of [x0, x1) x [y0, y1), w pixels wide.
void outline(std::vector<Box>& boxes, int x0, int y0, int x1, int y1, int w, Rgb c) {
  boxes.push_back({x0, y0, x1, y0 + w, c});
  boxes.push_back({x0, y1 - w, x1, y1, c});
  boxes.push_back({x0, y0, x0 + w, y1, c});
  boxes.push_back({x1 - w, y0, x1, y1, c});
}

}  // namespace

Drawing draw_icon(int size) {
  Drawing d{size, size * 3 / 32, kBlue, {}};
  const int w = scaled(size, 1, 32);      // a line
  const int inset = scaled(size, 1, 16);  // edge to the outer line
  const int outer0 = inset, outer1 = size - inset;
  const int inner0 = outer0 + 2 * w, inner1 = outer1 - 2 * w;
  outline(d.boxes, outer0, outer0, outer1, outer1, w, kLightCyan);
  outline(d.boxes, inner0, inner0, inner1, inner1, w, kLightCyan);

  // Inside the inner line: the title block above the separator.
  const int left = inner0 + w, right = inner1 - w;
  const int top = inner0 + w, bottom = inner1 - w;
  const int width = right - left, height = bottom - top;
  const int title_height = std::max(3 * w, height * 2 / 9);
  // The separator: a double line that meets the inner verticals like the
  // screen's two tee characters, breaking them between its lines.
  const int sep = top + title_height;
  d.boxes.push_back({inner0, sep, inner1, sep + w, kLightCyan});
  d.boxes.push_back({inner0, sep + 2 * w, inner1, sep + 3 * w, kLightCyan});
  d.boxes.push_back({inner0, sep + w, inner1, sep + 2 * w, kBlue});

  // The title, centred in its block.
  const int title_width = std::max(2 * w, (width * 4 / 10) / w * w);
  const int title_x = left + (width - title_width + 1) / 2;
  const int title_y = top + (title_height - w) / 2;
  d.boxes.push_back({title_x, title_y, title_x + title_width, title_y + w, kLightCyan});

  // Below it, rows of text two lines apart: the prompts entered so far with
  // their values, then the prompt being edited with the red cursor cell in
  // the field column. Rows that would reach the key hints are left out.
  const int body_top = sep + 3 * w;
  const bool hints = height >= 30 * w / 2;
  const int body_bottom = hints ? bottom - 3 * w : bottom;
  const int prompt0 = left + width * 2 / 10, field = left + width * 13 / 20;
  const int value1 = std::min(right - w, field + std::max(w, width / 6));
  std::vector<int> rows;
  for (int y = body_top + w; y + 2 * w <= body_bottom && rows.size() < 3; y += 2 * w) {
    rows.push_back(y);
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int y = rows[i];
    const bool editing = i + 1 == rows.size();
    d.boxes.push_back({prompt0, y, field - w, y + w, kLightCyan});
    if (editing) {
      d.boxes.push_back({field, y - (w > 1 ? w / 2 : 0), field + w, y + w, kLightRed});
    } else {
      d.boxes.push_back({field, y, value1, y + w, kLightCyan});
    }
  }
  // The key hints on the frame's last row: three short marks.
  if (hints) {
    const int y = bottom - 2 * w;
    const int mark = std::max(w, width / 7);
    for (int x : {left + w, left + (width - mark) / 2, right - w - mark}) {
      d.boxes.push_back({x, y, x + mark, y + w, kLightCyan});
    }
  }
  return d;
}

std::vector<std::uint8_t> rasterize(const Drawing& d) {
  const int n = d.size;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(n) * n * 4);
  // Coverage of the rounded square from 16 x 16 samples a pixel, in integers
  // so that every machine writes the same bytes.
  constexpr int kSub = 16;
  const long long r = static_cast<long long>(d.corner_radius) * kSub;
  const long long full = static_cast<long long>(n) * kSub;
  auto inside = [&](long long sx, long long sy) {
    // Sample centres at odd half-steps: compare in doubled units.
    long long x = 2 * sx + 1, y = 2 * sy + 1;
    long long cx = std::clamp(x, 2 * r, 2 * (full - r));
    long long cy = std::clamp(y, 2 * r, 2 * (full - r));
    long long dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= 4 * r * r;
  };
  for (int py = 0; py < n; ++py) {
    for (int px = 0; px < n; ++px) {
      int covered = 0;
      for (int sy = 0; sy < kSub; ++sy) {
        for (int sx = 0; sx < kSub; ++sx) covered += inside(px * kSub + sx, py * kSub + sy);
      }
      std::uint8_t* p = &out[(static_cast<std::size_t>(py) * n + px) * 4];
      p[0] = d.background.r;
      p[1] = d.background.g;
      p[2] = d.background.b;
      p[3] = static_cast<std::uint8_t>((covered * 255 + kSub * kSub / 2) / (kSub * kSub));
    }
  }
  for (const Box& b : d.boxes) {
    for (int y = std::max(0, b.y0); y < std::min(n, b.y1); ++y) {
      for (int x = std::max(0, b.x0); x < std::min(n, b.x1); ++x) {
        std::uint8_t* p = &out[(static_cast<std::size_t>(y) * n + x) * 4];
        p[0] = b.color.r;
        p[1] = b.color.g;
        p[2] = b.color.b;
      }
    }
  }
  return out;
}

}  // namespace vx::icon
