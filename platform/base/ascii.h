#pragma once

#include <string>
#include <string_view>

namespace platform {

// Letter case of the programs' own comparisons (extensions, schemes, charset
// names, addresses) is ASCII only: a byte of any other character stays as it
// is, whatever the locale, so a comparison cannot change with the code page.
constexpr char asciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char asciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string asciiLowerCopy(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = asciiLower(c);
  return out;
}
inline std::string asciiUpperCopy(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = asciiUpper(c);
  return out;
}

// Whether text starts with prefix, which is given in lower case.
constexpr bool startsWithNoCase(std::string_view text, std::string_view lowerPrefix) {
  if (text.size() < lowerPrefix.size()) return false;
  for (std::size_t i = 0; i < lowerPrefix.size(); ++i)
    if (asciiLower(text[i]) != lowerPrefix[i]) return false;
  return true;
}

}  // namespace platform
