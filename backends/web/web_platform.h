// The web backend: the program in a browser page, compiled to WebAssembly.
// The page (page/page.js) owns the document, the keyboard, the touch keys and
// the sound; this side sends it the rows of the screen that changed and takes
// its keys. A wait for a key gives control back to the browser (Asyncify)
// until a key comes or the deadline passes, with no timer ticking meanwhile.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "backends/web/page_keys.h"
#include "console/platform.h"

namespace vx {

class WebPlatform : public Platform {
 public:
  WebPlatform();

  int64_t now_ms() override;
  void read_keys(std::vector<KeyPress>& out, bool wait, int64_t deadline_ms,
                 const Screen& screen) override;
  void bell(const Screen& screen) override;
  void finish(const Screen& screen) override;

  // After the end: waits until the page asks for a new run.
  void wait_for_restart();

 private:
  void present(const Screen& screen);
  void take_page_keys(std::vector<KeyPress>& out);

  PageKeys keys_;
  Screen page_;              // what the page shows
  bool page_drawn_ = false;  // false until the first frame: every row is new
  // One row as the page takes it: glyphs as UTF-16 code units, colours as
  // fg + 32 * bg.
  std::array<uint16_t, kCols> glyphs_{};
  std::array<uint8_t, kCols> colors_{};
  // Keys as the page queued them, with the times they were pressed.
  static constexpr int kKeyBatch = 64;
  std::array<int32_t, kKeyBatch> codes_{};
  std::array<double, kKeyBatch> times_{};
};

}  // namespace vx
