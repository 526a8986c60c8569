#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tarnwick/package/branding.h"
#include "tarnwick/package/viewer_records.h"

namespace tarnwick {

// Shows a message to the user (an error box captioned with the ebook title).
using Report = std::function<void(const std::string& message)>;

inline constexpr char kTempUnknown[] = "Error - unable to determine Windows TEMP directory";
inline constexpr char kTempNotCreated[] = "Error - unable to create TEMP folder";
inline constexpr char kStubNotMerged[] = "Stub not merged with any HTML/image files";
inline constexpr char kNoFiles[] = "There are no HTML/image files in the package";
inline constexpr char kTempFilesNotCreated[] = "Unable to create temp files for ebook";
inline constexpr char kInsufficientMemory[] = "Insufficient memory";
inline constexpr char kNoHtmlFile[] = "No HTML file in ebook";
inline constexpr char kStubNotMergedAtExit[] = "Stub not merged with form files";
inline constexpr char kNoFilesAtExit[] = "There are no image files in the package";

// The per-run folder: temp + "plumcrest__" + the time in seconds, with up to
// three "x" added while the name is taken. Nothing on failure (reported).
std::optional<std::filesystem::path> CreateRunFolder(const std::filesystem::path& temp,
                                                     std::int64_t seconds, const Report& report);

// Writes every file of the package into folder, pages rewritten with the
// branding values (which it completes first), and sets startPage. Streams
// from the executable; the table is checked as a whole before anything is
// written, and an entry whose name is not a plain file name is passed over.
// Reports its own message on every failure; a stop request ends it quietly.
bool ExtractPackage(const std::filesystem::path& exe, const FileTable& table,
                    const std::filesystem::path& folder, BrandingValues& values,
                    std::string_view title, std::string_view clubAddress, const Report& report,
                    std::string& startPage);

// Deletes the extracted files inside folder (names that are not plain file
// names were never written and are skipped); with an empty folder, nothing. Returns 1 when the
// process must end with that exit code (an unmerged or empty package), after reporting why.
std::optional<int> RemoveExtractedFiles(const FileTable& table, const std::filesystem::path& folder,
                                        const Report& report);

// Whole-file read and write with their messages ("Unable to read file: %s",
// "Failed to write file %s").
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path,
                                                       const Report& report);
bool WriteWholeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                    const Report& report);

// The folder of the running file, with a trailing separator. File names on
// Linux keep their case, so it is not lower-cased.
std::string GetProgramFolder(const std::filesystem::path& exe);

}  // namespace tarnwick
