#pragma once

#include <string>
#include <string_view>

namespace platform {

// Bytes a URL carries as they are: ASCII letters, digits and "-._~".
constexpr bool isUnreservedUrlByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// Appends "%" and the byte's two upper-case hex digits.
inline void appendPercentEscapedByte(std::string& out, char c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto b = static_cast<unsigned char>(c);
  out += '%';
  out += kHex[b >> 4];
  out += kHex[b & 15];
}

// Appends text with every byte percent-escaped but the unreserved ones and
// those in `alsoKept`.
inline void appendPercentEscaped(std::string& out, std::string_view text,
                                 std::string_view alsoKept = {}) {
  for (char c : text) {
    if (isUnreservedUrlByte(c) || alsoKept.find(c) != std::string_view::npos)
      out += c;
    else
      appendPercentEscapedByte(out, c);
  }
}

}  // namespace platform
