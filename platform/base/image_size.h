#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace platform {

struct ImageSize {
  std::uint32_t width;
  std::uint32_t height;
};

// The size a PNG, GIF or JPEG image declares in its header; nothing for
// other formats or a header that is cut short or damaged.
std::optional<ImageSize> imageSize(std::span<const std::uint8_t> bytes);

}  // namespace platform
