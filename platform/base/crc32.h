#pragma once

#include <cstdint>
#include <span>

namespace platform {

// CRC-32 with the zlib (ISO-HDLC) polynomial: reflected 0xEDB88320, initial
// value and final xor 0xFFFFFFFF. crc32("123456789") is 0xCBF43926.
std::uint32_t crc32(std::span<const std::uint8_t> bytes);

}  // namespace platform
