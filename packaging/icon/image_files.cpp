// PNG (ISO/IEC 15948), the .ico container, and SVG, written byte by byte.
#include "packaging/icon/image_files.h"

#include <cstdio>
#include <cstdlib>

#include "packaging/icon/deflate.h"

namespace vx::icon {
namespace {

// Builds three file forms as byte buffers or text that the caller writes out. The PNG path filters
// pixel rows, compresses them and wraps the result in checksummed chunks. The icon path rasterizes
// its drawings and stores them as bitmaps or through the PNG path, behind a directory of sizes and
// offsets. The SVG path skips pixels and turns the boxes into rectangles. The binary helpers
// append to the buffer they are given, so the order of calls is the order of bytes in the file.
void be32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back((v >> shift) & 0xFF);
}
void le16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
void le32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  le16(out, v & 0xFFFF);
  le16(out, v >> 16);
}

// The length counts the data alone, while the CRC covers type and data but not the length. The
// type must have four characters; they also keep the checksummed range non-empty when there is no
// data, as in IEND.
void chunk(std::vector<std::uint8_t>& out, const char* type,
           const std::vector<std::uint8_t>& data) {
  be32(out, static_cast<std::uint32_t>(data.size()));
  std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  be32(out, crc32(&out[start], out.size() - start));
}

// Picks the neighbour closest to a + b - c. With a = 10, b = 20, c = 12 the estimate is 18, the
// differences are 8, 2 and 6, and b is returned. Ties must go to a, then b, because the decoder
// repeats the same choice.
int paeth(int a, int b, int c) {
  int p = a + b - c;
  int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Each row with the filter whose output has the least sum of magnitudes,
// the usual choice for images of few colours.
std::vector<std::uint8_t> filtered_rows(int size, const std::vector<std::uint8_t>& rgba) {
  const std::size_t stride = static_cast<std::size_t>(size) * 4;
  std::vector<std::uint8_t> out;
  // Stands in for the row above the first one, which PNG filters take as zeros.
  std::vector<std::uint8_t> zero(stride, 0);
  for (int y = 0; y < size; ++y) {
    const std::uint8_t* row = &rgba[y * stride];
    const std::uint8_t* up = y > 0 ? &rgba[(y - 1) * stride] : zero.data();
    std::vector<std::uint8_t> best;
    long best_cost = -1;
    for (int filter = 0; filter < 5; ++filter) {
      // The filter's number leads the row so that the decoder knows how to undo it.
      std::vector<std::uint8_t> line = {static_cast<std::uint8_t>(filter)};
      long cost = 0;
      for (std::size_t i = 0; i < stride; ++i) {
        // Four bytes back is the same channel of the pixel to the left. Neighbours are the
        // original bytes, not filtered ones, since the decoder has already restored them when it
        // needs them.
        int a = i >= 4 ? row[i - 4] : 0, b = up[i], c = i >= 4 ? up[i - 4] : 0;
        int predicted = filter == 1   ? a
                        : filter == 2 ? b
                        : filter == 3 ? (a + b) / 2
                        : filter == 4 ? paeth(a, b, c)
                                      : 0;
        // The difference wraps modulo 256: 5 with a prediction of 10 gives 251, which the cost
        // below counts as a magnitude of 5.
        auto v = static_cast<std::uint8_t>(row[i] - predicted);
        line.push_back(v);
        cost += v < 128 ? v : 256 - v;
      }
      // A tie keeps the lower filter number; -1 marks that no filter has been tried yet.
      if (best_cost < 0 || cost < best_cost) {
        best_cost = cost;
        best = std::move(line);
      }
    }
    out.insert(out.end(), best.begin(), best.end());
  }
  return out;
}

void hex_color(std::string& out, Rgb c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
  out += text;
}

}  // namespace

// The pixels must be size * size * 4 bytes, rows from the top, as rasterize returns them.
std::vector<std::uint8_t> png_file(int size, const std::vector<std::uint8_t>& rgba) {
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  be32(header, size);
  be32(header, size);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive, no interlace
  chunk(out, "IHDR", header);
  chunk(out, "IDAT", zlib_compress(filtered_rows(size, rgba)));
  chunk(out, "IEND", {});
  return out;
}

// Images are built first because the directory ahead of them needs their byte lengths. Both lists
// keep the same order, so an index means the same picture in each.
std::vector<std::uint8_t> ico_file(const std::vector<Drawing>& drawings) {
  std::vector<std::vector<std::uint8_t>> images;
  for (const Drawing& d : drawings) {
    const int n = d.size;
    std::vector<std::uint8_t> rgba = rasterize(d);
    if (n >= 256) {
      images.push_back(png_file(n, rgba));
      continue;
    }
    // BITMAPINFOHEADER, the height counting the AND mask too; rows from the
    // bottom, BGRA; then the 1-bit mask, rows padded to 32 bits, set where
    // the pixel is fully transparent.
    const int mask_stride = (n + 31) / 32 * 4;
    std::vector<std::uint8_t> bmp;
    le32(bmp, 40);
    le32(bmp, n);
    le32(bmp, 2 * n);
    le16(bmp, 1);
    le16(bmp, 32);
    le32(bmp, 0);
    // At 24 pixels a mask row takes 4 bytes, so this is 2304 + 96 = 2400; the 40 header bytes are
    // not counted.
    le32(bmp, n * n * 4 + mask_stride * n);
    for (int i = 0; i < 4; ++i) le32(bmp, 0);
    for (int y = n - 1; y >= 0; --y) {
      for (int x = 0; x < n; ++x) {
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * n + x) * 4];
        bmp.insert(bmp.end(), {p[2], p[1], p[0], p[3]});
      }
    }
    for (int y = n - 1; y >= 0; --y) {
      std::vector<std::uint8_t> mask(mask_stride, 0);
      for (int x = 0; x < n; ++x) {
        // The leftmost pixel is the high bit: x = 10 sets 0x20 in byte 1. Partly covered edge
        // pixels stay clear and rely on their alpha.
        if (rgba[(static_cast<std::size_t>(y) * n + x) * 4 + 3] == 0)
          mask[x / 8] |= 0x80 >> (x % 8);
      }
      bmp.insert(bmp.end(), mask.begin(), mask.end());
    }
    images.push_back(std::move(bmp));
  }
  std::vector<std::uint8_t> out;
  le16(out, 0);
  le16(out, 1);  // an icon
  le16(out, static_cast<std::uint32_t>(images.size()));
  // The first image follows the 6-byte header and the 16-byte entries: with five images it starts
  // at 86.
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const int n = drawings[i].size;
    out.push_back(n >= 256 ? 0 : n);  // 0 stands for 256
    out.push_back(n >= 256 ? 0 : n);
    out.push_back(0);  // no palette
    out.push_back(0);
    le16(out, 1);   // planes
    le16(out, 32);  // bits a pixel
    le32(out, static_cast<std::uint32_t>(images[i].size()));
    le32(out, offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  // Must follow the directory's order, since the offsets were summed in it.
  for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
  return out;
}

std::string svg_file(const Drawing& d) {
  const std::string n = std::to_string(d.size);
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<!-- Veltranox: the program's blue screen with its double frame. -->\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + n + "\" height=\"" + n +
         "\" viewBox=\"0 0 " + n + " " + n + "\">\n";
  out += "  <rect width=\"" + n + "\" height=\"" + n + "\" rx=\"" +
         std::to_string(d.corner_radius) + "\" fill=\"";
  hex_color(out, d.background);
  out += "\"/>\n";
  for (const Box& b : d.boxes) {
    out += "  <rect x=\"" + std::to_string(b.x0) + "\" y=\"" + std::to_string(b.y0) +
           "\" width=\"" + std::to_string(b.x1 - b.x0) + "\" height=\"" +
           std::to_string(b.y1 - b.y0) + "\" fill=\"";
    hex_color(out, b.color);
    out += "\"/>\n";
  }
  out += "</svg>\n";
  return out;
}

}  // namespace vx::icon
