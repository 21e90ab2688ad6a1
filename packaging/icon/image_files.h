// The icon's file forms: PNG, a Windows .ico of several sizes, and SVG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "packaging/icon/icon_drawing.h"

namespace vx::icon {

// An 8-bit RGBA PNG of a square image.
std::vector<std::uint8_t> png_file(int size, const std::vector<std::uint8_t>& rgba);

// An .ico holding each drawing: 32-bit bitmaps below 256 pixels (what every
// Windows reads), a PNG at 256.
std::vector<std::uint8_t> ico_file(const std::vector<Drawing>& drawings);

// The drawing as SVG, on a view box of its pixel size.
std::string svg_file(const Drawing& drawing);

}  // namespace vx::icon
