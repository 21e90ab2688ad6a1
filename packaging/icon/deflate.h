// A zlib stream (RFC 1950) of deflate data (RFC 1951) with fixed Huffman
// codes and LZ77 matches: enough to keep the icon's PNG files small without
// a compression library.
#pragma once

#include <cstdint>
#include <vector>

namespace vx::icon {

std::vector<std::uint8_t> zlib_compress(const std::vector<std::uint8_t>& data);

// The checksums the PNG and zlib formats carry.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);
std::uint32_t adler32(const std::vector<std::uint8_t>& data);

}  // namespace vx::icon
