// Writes every form of the icon into a folder: PNG files for the desktop's
// sizes and the web page's, the scalable SVG, and the Windows .ico. With
// --rgba it also writes each PNG's pixels raw (veltranox-N.rgba), for a
// check of the PNG files by another decoder.
// Usage: make_icons [--rgba] <folder>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "packaging/icon/icon_drawing.h"
#include "packaging/icon/image_files.h"

namespace {

// The freedesktop hicolor sizes, and the web manifest's 192 and 512.
constexpr int kPngSizes[] = {16, 22, 24, 32, 48, 64, 128, 192, 256, 512};
constexpr int kIcoSizes[] = {16, 24, 32, 48, 256};
constexpr int kSvgSize = 256;

bool write(const std::string& path, const void* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  if (!out) std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vx::icon;
  bool rgba = argc == 3 && std::string_view(argv[1]) == "--rgba";
  if (argc != 2 && !rgba) {
    std::fprintf(stderr, "usage: make_icons [--rgba] <folder>\n");
    return 2;
  }
  const std::string dir = std::string(argv[argc - 1]) + "/";
  bool ok = true;
  for (int size : kPngSizes) {
    std::vector<std::uint8_t> pixels = rasterize(draw_icon(size));
    std::vector<std::uint8_t> png = png_file(size, pixels);
    std::string name = dir + "veltranox-" + std::to_string(size);
    ok &= write(name + ".png", png.data(), png.size());
    if (rgba) ok &= write(name + ".rgba", pixels.data(), pixels.size());
  }
  std::string svg = svg_file(draw_icon(kSvgSize));
  ok &= write(dir + "veltranox.svg", svg.data(), svg.size());
  std::vector<Drawing> drawings;
  for (int size : kIcoSizes) drawings.push_back(draw_icon(size));
  std::vector<std::uint8_t> ico = ico_file(drawings);
  ok &= write(dir + "veltranox.ico", ico.data(), ico.size());
  return ok ? 0 : 1;
}
