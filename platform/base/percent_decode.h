#pragma once

#include <string>
#include <string_view>

namespace platform {

// Appends text with every "%" that is followed by two hex digits (either
// case) turned into that byte; every other byte is kept as it is.
inline void appendPercentDecoded(std::string& out, std::string_view text) {
  auto hexValue = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  const std::size_t at = out.size();
  out.resize(at + text.size());  // decoding never lengthens
  char* p = out.data() + at;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hexValue(text[i + 1]);
      const int low = hexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        *p++ = static_cast<char>(high << 4 | low);
        i += 2;
        continue;
      }
    }
    *p++ = text[i];
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
}

inline std::string percentDecoded(std::string_view text) {
  std::string out;
  appendPercentDecoded(out, text);
  return out;
}

}  // namespace platform
