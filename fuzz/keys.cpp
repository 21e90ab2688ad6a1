// Fuzz target: the key decoder on arbitrary bytes, cut into pieces at
// arbitrary points and fed with arbitrary gaps.
//
// Input: byte 0 picks how the bytes are cut (as alacritty/vte's fuzzer does;
// byte 0 % 4) and the terminal family the decoder reads them by (byte 0 / 4
// % 6), byte 1 seeds the piece sizes and the gaps, the rest is the byte
// stream.
// Every stream is decoded three ways:
//   whole   - one feed, then the clock past the wait: the reference;
//   pieces  - cut as chosen, each gap shorter than the wait: must give
//             exactly the reference keys;
//   drifting - cut the same way with gaps of any length, some beyond the
//             wait, with advance() calls in between: only the bounds hold.
// Bounds on every way: N bytes give at most N keys, no key is a bare NUL,
// pending bytes never exceed kPendingLimit, advance() before deadline()
// settles nothing, and after the clock passes the wait nothing is pending.
#include <cstdint>
#include <string_view>
#include <vector>

#include "backends/vt/key_decoder.h"
#include "fuzz/fuzz_support.h"

namespace {

using vx::KeyDecoder;
using vx::KeyFamily;
using vx::KeyPress;
using vx::fuzz::Prng;
using vx::fuzz::Reader;

constexpr int64_t kWait = vx::kEscapeWaitMs;
constexpr int kFamilies = 6;  // XTERM, LINUX, RXVT, PUTTY, SCO, ST

enum Cut : uint8_t {
  HALVES,      // two pieces of about equal size
  EACH_BYTE,   // one byte per feed
  CHUNKS,      // pieces of 1 to 8 bytes
  BEFORE_ESC,  // a new piece at every ESC, where sequences start
  CUT_COUNT,
};

std::vector<std::string_view> cut(std::string_view bytes, Cut how, Prng& rng) {
  std::vector<std::string_view> pieces;
  switch (how) {
    case HALVES:
      pieces.push_back(bytes.substr(0, bytes.size() / 2));
      pieces.push_back(bytes.substr(bytes.size() / 2));
      break;
    case EACH_BYTE:
      for (size_t i = 0; i < bytes.size(); ++i) pieces.push_back(bytes.substr(i, 1));
      break;
    case CHUNKS:
      for (size_t i = 0; i < bytes.size();) {
        size_t n = static_cast<size_t>(rng.in(1, 8));
        pieces.push_back(bytes.substr(i, n));
        i += n;
      }
      break;
    default: {
      size_t start = 0;
      for (size_t i = 1; i < bytes.size(); ++i) {
        if (bytes[i] != '\x1b') continue;
        pieces.push_back(bytes.substr(start, i - start));
        start = i;
      }
      pieces.push_back(bytes.substr(start));
      break;
    }
  }
  // An empty feed is no byte arriving: the gaps run from byte to byte.
  std::erase_if(pieces, [](std::string_view p) { return p.empty(); });
  return pieces;
}

void check_keys(const std::vector<KeyPress>& keys, size_t bytes) {
  VX_FUZZ_CHECK(keys.size() <= bytes, "%zu keys from %zu bytes", keys.size(), bytes);
  for (const KeyPress& k : keys) {
    VX_FUZZ_CHECK(!(k.ch == 0 && k.scan == 0), "a NUL key with no scan code");
  }
}

void check_pending(const KeyDecoder& d) {
  VX_FUZZ_CHECK(d.pending_bytes() <= KeyDecoder::kPendingLimit, "%zu bytes pending",
                d.pending_bytes());
}

// The clock moves past the wait: whatever waited is settled.
void settle(KeyDecoder& d, int64_t last_ms, std::vector<KeyPress>& out) {
  d.advance(last_ms + kWait, out);
  VX_FUZZ_CHECK(d.pending_bytes() == 0, "%zu bytes still pending after the wait",
                d.pending_bytes());
  VX_FUZZ_CHECK(d.deadline() == -1, "a deadline after the wait: %lld",
                static_cast<long long>(d.deadline()));
}

std::vector<KeyPress> decode_whole(std::string_view bytes, int64_t start_ms, KeyFamily family) {
  KeyDecoder d(family);
  std::vector<KeyPress> keys;
  d.feed(bytes, start_ms, keys);
  check_pending(d);
  settle(d, start_ms, keys);
  check_keys(keys, bytes.size());
  return keys;
}

std::vector<KeyPress> decode_pieces(const std::vector<std::string_view>& pieces, size_t bytes,
                                    int64_t start_ms, Prng& rng, KeyFamily family) {
  KeyDecoder d(family);
  std::vector<KeyPress> keys;
  int64_t now = start_ms;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) now += rng.in(0, kWait - 1);
    d.feed(pieces[i], now, keys);
    check_pending(d);
  }
  settle(d, now, keys);
  check_keys(keys, bytes);
  return keys;
}

void decode_drifting(const std::vector<std::string_view>& pieces, size_t bytes, int64_t start_ms,
                     Prng& rng, KeyFamily family) {
  KeyDecoder d(family);
  std::vector<KeyPress> keys;
  int64_t now = start_ms;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) now += rng.in(0, 3 * kWait);
    // Sometimes look at the deadline: just before it advance settles nothing,
    // at it everything.
    if (int64_t due = d.deadline(); due >= 0 && due - 1 >= now && rng.in(0, 3) == 0) {
      size_t before = keys.size();
      size_t pending = d.pending_bytes();
      d.advance(due - 1, keys);
      VX_FUZZ_CHECK(keys.size() == before && d.pending_bytes() == pending,
                    "advance before the deadline settled something");
      now = due - 1;
      if (rng.in(0, 1)) {
        d.advance(due, keys);
        VX_FUZZ_CHECK(d.deadline() == -1 && d.pending_bytes() == 0,
                      "advance to the deadline left something waiting");
        now = due;
      }
    }
    d.feed(pieces[i], now, keys);
    check_pending(d);
  }
  settle(d, now, keys);
  check_keys(keys, bytes);
  d.reset();
  VX_FUZZ_CHECK(d.pending_bytes() == 0 && d.deadline() == -1, "reset left state behind");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in(data, size);
  const uint8_t mode = in.byte();
  const auto how = static_cast<Cut>(mode % CUT_COUNT);
  const auto family = static_cast<KeyFamily>(mode / CUT_COUNT % kFamilies);
  const uint8_t seed = in.byte();
  const std::string_view bytes = in.rest();
  // The clock need not start at zero.
  const int64_t start_ms = static_cast<int64_t>(seed) * 1'000'003;

  Prng rng(seed);
  const std::vector<std::string_view> pieces = cut(bytes, how, rng);
  const std::vector<KeyPress> whole = decode_whole(bytes, start_ms, family);
  const std::vector<KeyPress> split = decode_pieces(pieces, bytes.size(), start_ms, rng, family);
  if (split != whole) {
    size_t i = 0;
    while (i < whole.size() && i < split.size() && whole[i] == split[i]) ++i;
    VX_FUZZ_CHECK(split == whole, "cut %d: %zu keys whole, %zu in pieces, first difference at %zu",
                  static_cast<int>(how), whole.size(), split.size(), i);
  }
  decode_drifting(pieces, bytes.size(), start_ms, rng, family);
  return 0;
}
