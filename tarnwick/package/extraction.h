#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/base/result.h"
#include "tarnwick/package/branding.h"
#include "tarnwick/package/messages.h"
#include "tarnwick/package/viewer_records.h"

namespace tarnwick {

// Why a step of the viewer's package handling failed. The detail holds the
// path (FileUnreadable, FileNotWritten) or the reason (TableDamaged).
enum class ViewerError {
  TempUnknown,
  TempNotCreated,
  StubNotMerged,
  NoFiles,
  FileUnreadable,
  TableDamaged,
  TempFilesNotCreated,
  InsufficientMemory,
  FileNotWritten,
  NoHtmlFile,
  StubNotMergedAtExit,
  NoFilesAtExit,
  Stopped,  // a stop request: nothing to tell the user
};
using ViewerFailure = platform::Failure<ViewerError>;
template <typename T>
using ViewerResult = platform::Result<T, ViewerError>;

// The message the viewer shows for a failure; empty for a stop.
std::string messageFor(const ViewerFailure& failure);

// The per-run folder: temp + "plumcrest__" + the time in seconds, with up to
// three "x" added while the name is taken.
ViewerResult<std::filesystem::path> createRunFolder(const std::filesystem::path& temp,
                                                    std::int64_t seconds);

// Writes every file of the package into folder, pages rewritten with the
// branding values (which it completes first), and returns the start page's
// path (empty when the package holds no page). Streams from the executable;
// the table is checked as a whole before anything is written, and an entry
// whose name is not a plain file name is passed over. A stop request ends it
// with Stopped.
ViewerResult<std::filesystem::path> ExtractPackage(const std::filesystem::path& exe,
                                                   const FileTable& table,
                                                   const std::filesystem::path& folder,
                                                   BrandingValues& values, std::string_view title,
                                                   std::string_view clubAddress);

// Deletes the extracted files inside folder (names that are not plain file
// names were never written and are skipped); with an empty folder, nothing.
// A failure (an unmerged or empty package) means the process ends with exit
// code 1 after its message.
ViewerResult<platform::Done> RemoveExtractedFiles(const FileTable& table,
                                                  const std::filesystem::path& folder);

// Whole-file read and write; their failures name the path.
ViewerResult<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path);
ViewerResult<platform::Done> WriteWholeFile(const std::filesystem::path& path,
                                            std::span<const std::uint8_t> bytes);

}  // namespace tarnwick
