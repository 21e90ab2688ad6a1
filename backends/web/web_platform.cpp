// The web platform: rows of the screen out to the page, keys in from it, and
// waits that hand control back to the browser.
#include "backends/web/web_platform.h"

#include <emscripten.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "console/cp437.h"
#include "console/palette.h"

namespace {

// The page's side of each call is in page/page.js (the VxPage object).
// clang-format off
EM_JS(void, vx_page_draw_row, (int row, const uint16_t* glyphs, const uint8_t* colors), {
  VxPage.drawRow(row, HEAPU16.subarray(glyphs >> 1, (glyphs >> 1) + 80),
                 HEAPU8.subarray(colors, colors + 80));
});
EM_JS(void, vx_page_set_palette, (const uint8_t* rgb), {
  VxPage.setPalette(HEAPU8.subarray(rgb, rgb + 48));
});
EM_JS(void, vx_page_frame_done, (), { VxPage.frameDone(); });
EM_JS(void, vx_page_bell, (), { VxPage.bell(); });
EM_JS(void, vx_page_finished, (), { VxPage.finished(); });
EM_JS(int, vx_page_take_keys, (int32_t* codes, double* times, int max), {
  return VxPage.takeKeys(HEAP32.subarray(codes >> 2, (codes >> 2) + max),
                         HEAPF64.subarray(times >> 3, (times >> 3) + max));
});
// Resolves on the next key or at deadline_ms (-1: none), whichever is first.
EM_ASYNC_JS(void, vx_page_wait, (double deadline_ms), { await VxPage.wait(deadline_ms); });
EM_ASYNC_JS(void, vx_page_wait_restart, (), { await VxPage.waitRestart(); });
// clang-format on

}  // namespace

// The heap's bytes in use, for the page's figures (VxPage.memory): a run of
// transfers must leave it where it was.
extern "C" EMSCRIPTEN_KEEPALIVE int vx_heap_bytes() {
  return mallinfo().uordblks;
}

namespace vx {

WebPlatform::WebPlatform() {
  // The page paints the sixteen colours from the core's table, so every
  // backend shows the same palette.
  std::array<uint8_t, 48> rgb{};
  for (size_t i = 0; i < kClassicPalette.size(); ++i) {
    rgb[3 * i] = kClassicPalette[i].r;
    rgb[3 * i + 1] = kClassicPalette[i].g;
    rgb[3 * i + 2] = kClassicPalette[i].b;
  }
  vx_page_set_palette(rgb.data());
}

int64_t WebPlatform::now_ms() {
  return static_cast<int64_t>(std::floor(emscripten_get_now()));
}

void WebPlatform::present(const Screen& screen) {
  bool any = false;
  for (int r = 1; r <= kRows; ++r) {
    const Cell* row = &screen.at(r, 1);
    if (page_drawn_ && std::equal(row, row + kCols, &page_.at(r, 1))) continue;
    for (int c = 0; c < kCols; ++c) {
      glyphs_[c] = static_cast<uint16_t>(cp437_unicode(row[c].ch));
      colors_[c] = static_cast<uint8_t>((row[c].fg & 31) | (row[c].bg & 7) << 5);
    }
    vx_page_draw_row(r, glyphs_.data(), colors_.data());
    std::copy(row, row + kCols, &page_.at(r, 1));
    any = true;
  }
  page_drawn_ = true;
  if (any) vx_page_frame_done();
}

void WebPlatform::take_page_keys(std::vector<KeyPress>& out) {
  int n;
  do {
    n = vx_page_take_keys(codes_.data(), times_.data(), kKeyBatch);
    for (int i = 0; i < n; ++i) {
      keys_.take(codes_[i], static_cast<int64_t>(std::floor(times_[i])), out);
    }
  } while (n == kKeyBatch);
  keys_.advance(now_ms(), out);
}

void WebPlatform::read_keys(std::vector<KeyPress>& out, bool wait, int64_t deadline_ms,
                            const Screen& screen) {
  take_page_keys(out);
  if (!wait || !out.empty()) return;
  present(screen);
  vx_page_wait(static_cast<double>(sooner_deadline(deadline_ms, keys_.deadline())));
  take_page_keys(out);
}

void WebPlatform::bell(const Screen& screen) {
  // What is drawn so far comes before the tone.
  present(screen);
  vx_page_bell();
}

void WebPlatform::finish(const Screen& screen) {
  present(screen);
  vx_page_finished();
}

void WebPlatform::wait_for_restart() {
  vx_page_wait_restart();
  keys_ = PageKeys{};
}

}  // namespace vx
