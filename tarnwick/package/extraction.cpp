/*
 * Writes an ebook's files out of its own executable into a per-run folder, removes them again at
 * exit, and turns failures into ViewerError codes with their message text. ExtractPackage checks
 * the file table against the executable's size and completes the branding values. It then either
 * streams each entry's bytes out unchanged or, for pages, reads them whole, rewrites them with
 * RewritePage and writes the result, and it returns the start page. RemoveExtractedFiles applies
 * the same table and writability test to delete those same names.
 */
#include "tarnwick/package/extraction.h"

#include <algorithm>
#include <new>

#include "platform/base/byte_io.h"
#include "platform/base/stop_request.h"
#include "platform/os/file_io.h"
#include "platform/os/name_text.h"

namespace tarnwick {

// Only the three errors that concern a file append their detail. Stopped, and any value outside
// the enum, give an empty string.
std::string messageFor(const ViewerFailure& failure) {
  switch (failure.code) {
    case ViewerError::TempUnknown:
      return kTempUnknown;
    case ViewerError::TempNotCreated:
      return kTempNotCreated;
    case ViewerError::StubNotMerged:
      return kStubNotMerged;
    case ViewerError::NoFiles:
      return kNoFiles;
    case ViewerError::FileUnreadable:
      return kFileUnreadablePrefix + failure.detail;
    case ViewerError::TableDamaged:
      return kTableDamagedPrefix + failure.detail;
    case ViewerError::TempFilesNotCreated:
      return kTempFilesNotCreated;
    case ViewerError::InsufficientMemory:
      return kInsufficientMemory;
    case ViewerError::FileNotWritten:
      return kFileNotWrittenPrefix + failure.detail;
    case ViewerError::NoHtmlFile:
      return kNoHtmlFile;
    case ViewerError::StubNotMergedAtExit:
      return kStubNotMergedAtExit;
    case ViewerError::NoFilesAtExit:
      return kNoFilesAtExit;
    case ViewerError::Stopped:
      return {};
  }
  return {};
}

ViewerResult<std::filesystem::path> createRunFolder(const std::filesystem::path& temp,
                                                    std::int64_t seconds) {
  std::string name = "plumcrest__" + std::to_string(seconds);
  // Up to four names are tried, each adding an "x": plumcrest__42, then plumcrest__42x, up to
  // plumcrest__42xxx. An outright failure stops the loop at once; any other outcome that is not
  // Created tries the next name.
  for (int attempt = 0; attempt < 4; ++attempt, name += 'x') {
    const std::filesystem::path folder = temp / name;
    const platform::NewFolder made = platform::makePrivateFolder(folder);
    if (made == platform::NewFolder::Created) return folder;
    if (made == platform::NewFolder::Failed) break;
  }
  return platform::fail(ViewerError::TempNotCreated);
}

ViewerResult<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path) {
  try {
    // Running out of memory on a large file is reported the same way as a failed read, as an
    // unreadable file.
    if (auto bytes = platform::readWholeFile(path)) return std::move(*bytes);
  } catch (const std::bad_alloc&) {
  }
  return platform::fail(ViewerError::FileUnreadable, platform::pathText(path));
}

ViewerResult<platform::Done> WriteWholeFile(const std::filesystem::path& path,
                                            std::span<const std::uint8_t> bytes) {
  if (platform::writeWholeFile(path, bytes)) return platform::Done{};
  return platform::fail(ViewerError::FileNotWritten, platform::pathText(path));
}

namespace {

// Copies go through one buffer of this size: measured faster here than the
// kernel's own copy for files of a few megabytes, and small enough to keep
// memory flat.
constexpr std::size_t kCopyChunk = 1 << 20;

// A stop request is looked at between pieces of this size, so a large file
// does not hold up the program's exit.
constexpr std::uint64_t kStopCheckInterval = std::uint64_t{64} << 20;

bool copyOut(const platform::FileReader& exe, const FileEntry& entry,
             const std::filesystem::path& path) {
  std::error_code ec;
  // Whatever is at the path is removed first, and a failure to remove it is ignored.
  std::filesystem::remove(path, ec);
  auto out = platform::FileWriter::create(path);
  if (!out) return false;
  const auto size = static_cast<std::uint64_t>(entry.fileSize);
  const auto offset = static_cast<std::uint64_t>(entry.fileOffset);
  // The copy runs in pieces of at most 64 MiB, with a stop check before each. A 150 MiB entry goes
  // as 64, 64 and 22 MiB, each piece through the 1 MiB buffer, and any short piece fails the whole
  // entry.
  for (std::uint64_t done = 0; done < size;) {
    if (platform::stopRequested()) return false;
    const std::uint64_t piece = std::min(kStopCheckInterval, size - done);
    if (exe.copyTo(*out, offset + done, piece, kCopyChunk) != piece) return false;
    done += piece;
  }
  // The result of closing is checked, so a close that fails makes the copy fail.
  if (!out->close()) return false;
  // Program links start these, so they must be executable.
  if (extensionOf(entry.fileName) == ".exe") platform::markExecutable(path);
  return true;
}

}  // namespace

ViewerResult<std::filesystem::path> ExtractPackage(const std::filesystem::path& exe,
                                                   const FileTable& table,
                                                   const std::filesystem::path& folder,
                                                   BrandingValues& values, std::string_view title,
                                                   std::string_view clubAddress) {
  using platform::fail;
  if (!table.merged) return fail(ViewerError::StubNotMerged);
  if (table.fileCount <= 0) return fail(ViewerError::NoFiles);
  auto file = platform::FileReader::open(exe);
  if (!file) return fail(ViewerError::FileUnreadable, platform::pathText(exe));
  // Every entry is checked against the executable's real size before anything is written.
  if (auto checked = checkTable(table, file->size()); !checked)
    return fail(ViewerError::TableDamaged, checked.failure().detail);
  // The caller's values are completed once, before the loop, so every page is rewritten with the
  // same adverts and the caller sees the completed values.
  PrepareAdverts(values, clubAddress);

  std::filesystem::path startPage;
  for (const FileEntry& entry : table.entries) {
    // A stop ends extraction; the exit handling removes what was written.
    if (platform::stopRequested()) return fail(ViewerError::Stopped);
    // A name that would leave the folder is not written; the rest of the ebook is.
    if (!isWritableEntry(entry)) continue;
    const std::filesystem::path path = folder / platform::pathFromAnsi(entry.fileName);
    if (!isPageName(entry.fileName)) {
      // A failed copy is reported as Stopped if a stop arrived meanwhile, and as
      // TempFilesNotCreated otherwise.
      if (!copyOut(*file, entry, path))
        return fail(platform::stopRequested() ? ViewerError::Stopped
                                              : ViewerError::TempFilesNotCreated);
      continue;
    }
    std::string page;
    try {
      auto bytes = file->readExact(static_cast<std::uint64_t>(entry.fileOffset),
                                   static_cast<std::uint64_t>(entry.fileSize));
      if (!bytes) return fail(ViewerError::FileUnreadable, platform::pathText(exe));
      // The page ends at its first NUL byte. The raw bytes are freed before the rewrite, so the
      // read buffer and the rewritten copy are not held at the same time.
      page = platform::textUpToNul(*bytes);
      bytes.reset();
      page = RewritePage(std::move(page), values, title);
    } catch (const std::bad_alloc&) {
      return fail(ViewerError::InsufficientMemory);
    }
    auto written = WriteWholeFile(
        path, std::span(reinterpret_cast<const std::uint8_t*>(page.data()), page.size()));
    if (!written) return written.failure();
    // The start page is the first page written, unless an entry named index.html or index.htm
    // comes later; the last such entry wins. With no page written, the empty path is returned.
    if (entry.fileName == "index.html" || entry.fileName == "index.htm" || startPage.empty())
      startPage = path;
  }
  return startPage;
}

ViewerResult<platform::Done> RemoveExtractedFiles(const FileTable& table,
                                                  const std::filesystem::path& folder) {
  // These are the same table checks ExtractPackage makes, with error codes of their own for the
  // exit.
  if (!table.merged) return platform::fail(ViewerError::StubNotMergedAtExit);
  if (table.fileCount <= 0) return platform::fail(ViewerError::NoFilesAtExit);
  // Without a run folder there is nothing of this run to delete: the stored
  // names would otherwise be taken relative to the working directory.
  if (folder.empty()) return platform::Done{};
  for (const FileEntry& entry : table.entries) {
    if (!isWritableEntry(entry)) continue;
    std::error_code ec;
    // Errors are ignored for each file, so a missing or locked file does not stop the rest from
    // being removed.
    std::filesystem::remove(folder / platform::pathFromAnsi(entry.fileName), ec);
  }
  return platform::Done{};
}

}  // namespace tarnwick
