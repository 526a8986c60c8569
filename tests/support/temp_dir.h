#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

void writeBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);
void writeText(const std::filesystem::path& file, std::string_view text);
std::vector<std::uint8_t> readBytes(const std::filesystem::path& file);
std::string readText(const std::filesystem::path& file);

// Makes a device node at `at` that is the full device: it opens for writing
// and every write to it fails for want of space. False when device nodes
// cannot be made here (no right to, or a filesystem that ignores them); tests
// then skip. Never read such a node: it reads as endless zero bytes.
bool makeFullDevice(const std::filesystem::path& at);

// Whether `at` is still that device, not a file put in its place.
bool isFullDevice(const std::filesystem::path& at);

// Makes a link to a file at `link`, leading to `target` (which need not
// exist). False when it cannot; only where users may be refused links
// (Windows, outside developer mode) do tests then skip.
bool makeFileLink(const std::filesystem::path& link, const std::filesystem::path& target);
#ifdef _WIN32
inline constexpr bool kLinksMayBeRefused = true;
#else
inline constexpr bool kLinksMayBeRefused = false;
#endif

}  // namespace testing_support
