#pragma once

#include <filesystem>
#include <string>

namespace platform {

// The file URL of a local path, byte for byte: every byte but ASCII letters,
// digits, "-._~" and "/" is percent-escaped as it stands, so a name in an
// 8-bit code page keeps its bytes.
inline std::string fileUrlText(const std::filesystem::path& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (char c : path.native()) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' ||
        b == '.' || b == '_' || b == '~' || b == '/') {
      url += c;
    } else {
      url += '%';
      url += kHex[b >> 4];
      url += kHex[b & 15];
    }
  }
  return url;
}

}  // namespace platform
