// Deflate with the fixed Huffman codes of RFC 1951 section 3.2.6 and greedy
// LZ77 matching over hash chains. The icon's images are runs of a few
// colours, which matches shrink well; dynamic codes would gain little.
#include "packaging/icon/deflate.h"

#include <algorithm>
#include <array>

namespace vx::icon {
namespace {

// Turns a byte array into a complete zlib stream. At each position it follows a chain of earlier
// positions with the same three-byte hash, takes the longest repeat found, and sends a
// length/distance pair or a single literal through a bit writer that packs codes of uneven width
// into bytes. A checksum of the uncompressed input closes the stream. The CRC stands apart: the
// compressor does not use it.
constexpr int kWindow = 32768;
constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 258;
constexpr int kMaxChain = 256;

// Bits go into bytes from the least significant bit up.
class BitWriter {
 public:
  void bits(std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bit((value >> i) & 1);
  }
  // Huffman codes are sent from their most significant bit.
  void code(std::uint32_t value, int length) {
    for (int i = length - 1; i >= 0; --i) bit((value >> i) & 1);
  }
  // Pads the last partial byte with zero bits and gives the buffer away, so it must be the last
  // call on a writer.
  std::vector<std::uint8_t> finish() {
    if (used_ > 0) out_.push_back(current_);
    return std::move(out_);
  }

 private:
  void bit(std::uint32_t b) {
    current_ |= static_cast<std::uint8_t>(b << used_);
    if (++used_ == 8) {
      out_.push_back(current_);
      current_ = 0;
      used_ = 0;
    }
  }
  std::vector<std::uint8_t> out_;
  std::uint8_t current_ = 0;
  int used_ = 0;
};

// The fixed literal/length code of a symbol 0-287.
void put_symbol(BitWriter& w, int symbol) {
  // Code widths differ by range: 65 becomes 0x71 in 8 bits, 200 becomes 0x1C8 in 9, and 256
  // becomes seven zero bits.
  if (symbol < 144) {
    w.code(0x30 + symbol, 8);
  } else if (symbol < 256) {
    w.code(0x190 + (symbol - 144), 9);
  } else if (symbol < 280) {
    w.code(symbol - 256, 7);
  } else {
    w.code(0xC0 + (symbol - 280), 8);
  }
}

constexpr std::array<int, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                             15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                             67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> kDistBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                            6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Sends each value as a code plus an offset in extra bits. Length 20 has base 19 at index 12:
// symbol 269, then 1 in 2 bits. Distance 100 has base 97 at index 13: code 13, then 3 in 5 bits. A
// length below 3 or a distance below 1 would run the search off the front of its table.
void put_match(BitWriter& w, int length, int distance) {
  int li = 28;
  while (kLengthBase[li] > length) --li;
  put_symbol(w, 257 + li);
  w.bits(length - kLengthBase[li], kLengthExtra[li]);
  int di = 29;
  while (kDistBase[di] > distance) --di;
  w.code(di, 5);
  w.bits(distance - kDistBase[di], kDistExtra[di]);
}

// Different triples can share a hash, so a hit is a hint until the bytes are compared.
std::uint32_t hash3(const std::uint8_t* p) {
  return ((p[0] << 10) ^ (p[1] << 5) ^ p[2]) & 0x7FFF;
}

}  // namespace

// Inverting on entry and return lets one call's result be passed as crc to continue over more
// data.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

std::uint32_t adler32(const std::vector<std::uint8_t>& data) {
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

std::vector<std::uint8_t> zlib_compress(const std::vector<std::uint8_t>& data) {
  BitWriter w;
  w.bits(1, 1);  // the last block
  w.bits(1, 2);  // fixed Huffman codes
  const int n = static_cast<int>(data.size());
  std::vector<int> head(0x8000, -1);
  std::vector<int> prev(n, -1);
  // Chains run from newest to oldest. The last two positions are skipped because the hash reads
  // three bytes.
  auto insert = [&](int pos) {
    if (pos + kMinMatch > n) return;
    std::uint32_t h = hash3(&data[pos]);
    prev[pos] = head[h];
    head[h] = pos;
  };
  int pos = 0;
  while (pos < n) {
    int best_length = 0, best_distance = 0;
    if (pos + kMinMatch <= n) {
      int limit = std::min(kMaxMatch, n - pos);
      int candidate = head[hash3(&data[pos])];
      for (int chain = 0; candidate >= 0 && pos - candidate <= kWindow && chain < kMaxChain;
           ++chain, candidate = prev[candidate]) {
        // The copy may overlap its own output: ten equal bytes become one literal and a match of
        // length 9 at distance 1.
        int length = 0;
        while (length < limit && data[candidate + length] == data[pos + length]) ++length;
        // On equal lengths the earlier find stays, which is the nearer one and needs no more
        // distance bits.
        if (length > best_length) {
          best_length = length;
          best_distance = pos - candidate;
          if (length == limit) break;
        }
      }
    }
    if (best_length >= kMinMatch) {
      put_match(w, best_length, best_distance);
      // Positions inside the match are entered too, so later matches can start there.
      for (int i = 0; i < best_length; ++i) insert(pos + i);
      pos += best_length;
    } else {
      put_symbol(w, data[pos]);
      insert(pos);
      ++pos;
    }
  }
  put_symbol(w, 256);  // end of block

  std::vector<std::uint8_t> out = {0x78, 0x01};  // deflate, 32 KiB window, no dictionary
  std::vector<std::uint8_t> body = w.finish();
  out.insert(out.end(), body.begin(), body.end());
  std::uint32_t check = adler32(data);
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back((check >> shift) & 0xFF);
  return out;
}

}  // namespace vx::icon
