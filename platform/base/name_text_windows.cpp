#include "platform/base/name_text.h"

#include <windows.h>

#include <climits>

#include "platform/base/ascii.h"

namespace platform {

std::filesystem::path pathFromAnsi(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > INT_MAX) return {};
  const int size = static_cast<int>(bytes.size());
  const int wide = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
  if (wide <= 0) return {};
  std::wstring text(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, text.data(), wide);
  return std::filesystem::path(std::move(text));
}

namespace {

std::string narrowed(const std::filesystem::path& path, UINT codePage) {
  const std::wstring& text = path.native();
  if (text.empty() || text.size() > INT_MAX) return {};
  const int size = static_cast<int>(text.size());
  // A character the code page lacks becomes its default character (or
  // U+FFFD in UTF-8).
  const int narrow =
      WideCharToMultiByte(codePage, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (narrow <= 0) return {};
  std::string bytes(static_cast<std::size_t>(narrow), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), size, bytes.data(), narrow, nullptr, nullptr);
  return bytes;
}

}  // namespace

std::string ansiFromPath(const std::filesystem::path& path) {
  return narrowed(path, CP_ACP);
}

std::string pathText(const std::filesystem::path& path) {
  return narrowed(path, CP_UTF8);
}

std::array<bool, 256> ansiLeadBytes() {
  std::array<bool, 256> lead{};
  for (int c = 1; c < 256; ++c)
    lead[static_cast<std::size_t>(c)] = IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(c)) != 0;
  return lead;
}

namespace {

// Device names, with or without an extension, name the device in any folder.
bool isDeviceName(std::string_view component) {
  const std::string stem = asciiUpperCopy(component.substr(0, component.find('.')));
  // Trailing spaces are dropped before the comparison, as the system does.
  std::string_view s = stem;
  while (!s.empty() && s.back() == ' ')
    s.remove_suffix(1);
  for (std::string_view device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
    if (s == device) return true;
  if (s.size() == 4 && (s.substr(0, 3) == "COM" || s.substr(0, 3) == "LPT") && s[3] >= '0' &&
      s[3] <= '9')
    return true;
  // "COM¹" and the like in the Latin code pages.
  if (s.size() == 4 && (s.substr(0, 3) == "COM" || s.substr(0, 3) == "LPT") &&
      (s[3] == '\xB9' || s[3] == '\xB2' || s[3] == '\xB3'))
    return true;
  return false;
}

}  // namespace

bool isCreatableName(std::string_view component) {
  if (component.empty() || component == "." || component == "..") return false;
  for (char c : component) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20) return false;
    if (std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos) return false;
  }
  // The system trims these, so "..." or "name." would open another name.
  if (component.back() == '.' || component.back() == ' ') return false;
  return !isDeviceName(component);
}

}  // namespace platform
