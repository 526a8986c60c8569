#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/base/result.h"
#include "tarnwick/package/viewer_layout.h"

namespace tarnwick {

// Copies of the four records the viewer reads from its initialized data.
struct ViewerRecords {
  std::array<std::uint8_t, layout::title::kSize> title{};
  std::array<std::uint8_t, layout::referral::kSize> referral{};
  std::array<std::uint8_t, layout::branding::kSize> branding{};
  std::array<std::uint8_t, layout::files::kSize> files{};
};

struct FileEntry {
  std::int32_t fileOffset = 0;
  std::int32_t fileSize = 0;
  std::string fileName;
  bool nameTerminated = true;  // a NUL lies within the 92 bytes
};

struct FileTable {
  bool merged = false;  // the unmerged placeholder is gone
  std::int32_t fileCount = 0;
  bool showMenu = true;
  std::vector<FileEntry> entries;  // the used slots, at most 100
};

FileTable readFileTable(std::span<const std::uint8_t, layout::files::kSize> record);

// "Ebook" when the record says untitled, else its title.
std::string ebookTitle(std::span<const std::uint8_t, layout::title::kSize> record);

// The referral template slot as text (up to its NUL).
std::string referralTemplate(std::span<const std::uint8_t, layout::referral::kSize> slot);

// The extension of a name: from its last "." to the end, lower-cased; a name
// without "." is taken whole.
std::string extensionOf(std::string_view name);

bool isPageName(std::string_view name);  // ".htm" or ".html"

// True when the package holds a ".exe" (never for an unmerged stub).
bool PackageHasProgram(const FileTable& table);

// Done when a merged table can be extracted, or why it cannot be at all:
// more than 100 files, an entry that runs past the end of the executable, or
// a name without its NUL. A name that is merely unsafe refuses only its own
// file (see isWritableEntry).
platform::Reported<platform::Done> checkTable(const FileTable& table, std::uint64_t exeSize);

// Whether a stored name is a plain file name, safe to join to the folder: not
// empty, no separator, not "." or "..", and a name the system creates as it
// stands (on Windows not a device, a stream or a name it would trim).
bool isPlainFileName(std::string_view name);

// Whether extraction writes this entry: its name is terminated and plain.
// Entries that fail this are passed over, alone.
bool isWritableEntry(const FileEntry& entry);

// Whether `name` is a file the extraction wrote into the run folder.
bool isExtractedFile(const FileTable& table, std::string_view name);

}  // namespace tarnwick
