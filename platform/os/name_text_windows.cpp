#include "platform/os/name_text.h"

#include <windows.h>

#include <climits>
#include <string_view>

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

constexpr wchar_t upperAscii(wchar_t c) {
  return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

// Device names, with or without an extension, name the device in any folder.
bool isDeviceName(std::wstring_view component) {
  std::wstring stem(component.substr(0, component.find(L'.')));
  // Trailing spaces are dropped before the comparison, as the system does.
  while (!stem.empty() && stem.back() == L' ')
    stem.pop_back();
  for (wchar_t& c : stem)
    c = upperAscii(c);
  for (std::wstring_view device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"})
    if (stem == device) return true;
  if (stem.size() != 4) return false;
  const std::wstring_view kind = std::wstring_view(stem).substr(0, 3);
  if (kind != L"COM" && kind != L"LPT") return false;
  // A digit, or one of the superscript digits one to three.
  const wchar_t n = stem[3];
  return (n >= L'0' && n <= L'9') || n == L'\u00B9' || n == L'\u00B2' || n == L'\u00B3';
}

}  // namespace

bool isCreatableName(const std::filesystem::path& component) {
  const std::wstring& name = component.native();
  if (name.empty() || name == L"." || name == L"..") return false;
  for (wchar_t c : name) {
    if (c < 0x20) return false;
    if (std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos) return false;
  }
  // The system trims these, so "..." or "name." would open another name.
  if (name.back() == L'.' || name.back() == L' ') return false;
  return !isDeviceName(name);
}

}  // namespace platform
