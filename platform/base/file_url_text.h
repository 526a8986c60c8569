#pragma once

#include <filesystem>
#include <string>
#include <type_traits>

#include "platform/base/percent_encode.h"

namespace platform {

// The file URL of a local path, byte for byte: every byte but ASCII letters,
// digits, "-._~" and "/" is percent-escaped as it stands, so a name in an
// 8-bit code page keeps its bytes. Windows paths go as UTF-8 with forward
// slashes, the drive first ("file:///C:/...").
inline std::string fileUrlText(const std::filesystem::path& path) {
  std::string bytes;
  std::string url = "file://";
  if constexpr (std::is_same_v<std::filesystem::path::value_type, char>) {
    bytes = path.string();  // the native bytes themselves
  } else {
    const std::u8string text = path.generic_u8string();
    bytes.assign(text.begin(), text.end());
    if (bytes.size() >= 2 && bytes[1] == ':') {
      url += '/';
      url += bytes.substr(0, 2);  // the drive, colon and all
      bytes.erase(0, 2);
    }
  }
  appendPercentEscaped(url, bytes, "/");
  return url;
}

}  // namespace platform
