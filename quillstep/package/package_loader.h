#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/os/file_io.h"
#include "quillstep/package/package_image.h"

namespace quillstep {

// Position of the first package header in the file: the lowest offset p with
// p + 52 <= size where the check value sits 20 bytes after the magic. Reads in
// large buffers but answers exactly as a byte-by-byte scan would.
std::optional<std::uint64_t> scanForPackageHeader(const platform::FileReader& file);

// The four loader steps. Each opens the executable itself and returns false
// only when it cannot be opened (findPackageHeader also when no header is
// found, after zero-filling the header). A block cut short by the end of the
// file keeps what its part held before.
bool findPackageHeader(const std::filesystem::path& exe, PackageImage& image);
bool loadSettings(const std::filesystem::path& exe, PackageImage& image);
bool loadAbout(const std::filesystem::path& exe, PackageImage& image);
bool loadTrailer(const std::filesystem::path& exe, PackageImage& image);

// Runs the four steps in order and stops at the first that fails.
bool loadPackage(const std::filesystem::path& exe, PackageImage& image);

// Bytes of recipe entry 0 up to their first zero byte; empty when the
// executable cannot be opened or the entry lies outside the file.
std::string readRecipeText(const std::filesystem::path& exe, const PackageHeader& header);

// Copies `size` stored bytes at the absolute `offset` into `target`, creating
// its folders first, in chunks of at most 10240 bytes. Returns whether all of
// it was written: false when the executable cannot be opened, the target
// cannot be created or written, or a short read ended the copy early.
bool extractStoredFile(const std::filesystem::path& exe, const std::filesystem::path& target,
                       std::uint64_t offset, std::uint64_t size);

inline constexpr std::size_t kStoredFileChunk = 10240;

}  // namespace quillstep
