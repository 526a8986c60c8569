/*
 * Reads the width and height an image declares in its header. The leading signature picks the
 * format: PNG and GIF store their sizes at fixed offsets, while JPEG is walked segment by segment.
 * Every read goes through ByteReader's bounds checks, so a header that is cut short yields
 * nothing.
 */
#include "platform/base/image_size.h"

#include <algorithm>
#include <array>

#include "platform/base/byte_io.h"

namespace platform {

namespace {

bool startsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> prefix) {
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// A JPEG's frame header (a start-of-frame marker) holds its size; the
// segments before it are skipped by their lengths.
std::optional<ImageSize> jpegSize(const ByteReader& r) {
  std::uint64_t at = 2;
  while (true) {
    auto marker = r.u16be(at);
    if (!marker || (*marker >> 8) != 0xFF) return std::nullopt;
    const std::uint8_t kind = static_cast<std::uint8_t>(*marker & 0xFF);
    if (kind == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    auto length = r.u16be(at + 2);
    if (!length || *length < 2) return std::nullopt;
    // Start-of-frame markers; C4, C8 and CC share the range but hold no frame size.
    const bool frame = kind >= 0xC0 && kind <= 0xCF && kind != 0xC4 && kind != 0xC8 && kind != 0xCC;
    if (frame) {
      // Past marker and length comes one precision byte, then height and width, big-endian.
      auto height = r.u16be(at + 5);
      auto width = r.u16be(at + 7);
      if (!height || !width) return std::nullopt;
      return ImageSize{*width, *height};
    }
    // The length counts its own two bytes: at 2, a segment of length 16 puts the next marker at
    // 20.
    at += 2 + std::uint64_t{*length};
  }
}

}  // namespace

std::optional<ImageSize> imageSize(std::span<const std::uint8_t> bytes) {
  static constexpr std::array<std::uint8_t, 8> kPng{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  static constexpr std::array<std::uint8_t, 4> kGif{'G', 'I', 'F', '8'};
  static constexpr std::array<std::uint8_t, 2> kJpeg{0xFF, 0xD8};
  const ByteReader r(bytes);
  if (startsWith(bytes, kPng)) {
    // The 8-byte signature is followed by the first chunk's length and type, then its width and
    // height.
    auto width = r.u32be(16);
    auto height = r.u32be(20);
    if (!width || !height) return std::nullopt;
    return ImageSize{*width, *height};
  }
  if (startsWith(bytes, kGif)) {
    auto width = r.u16(6);
    auto height = r.u16(8);
    if (!width || !height) return std::nullopt;
    return ImageSize{*width, *height};
  }
  if (startsWith(bytes, kJpeg)) return jpegSize(r);
  return std::nullopt;
}

}  // namespace platform
