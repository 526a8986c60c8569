#pragma once

// The texts of the viewer's message boxes and dialog titles, as the reader
// sees them. The terms of use have their own file (viewer/terms.cpp), and
// the reasons a file table is refused, which follow kTableDamagedPrefix,
// are worked out where the table is checked.

namespace tarnwick {

// Preparing the ebook: the run folder, the package, the start page.
inline constexpr char kTempUnknown[] = "Error - unable to determine Windows TEMP directory";
inline constexpr char kTempNotCreated[] = "Error - unable to create TEMP folder";
inline constexpr char kStubNotMerged[] = "Stub not merged with any HTML/image files";
inline constexpr char kNoFiles[] = "There are no HTML/image files in the package";
inline constexpr char kTempFilesNotCreated[] = "Unable to create temp files for ebook";
inline constexpr char kInsufficientMemory[] = "Insufficient memory";
inline constexpr char kNoHtmlFile[] = "No HTML file in ebook";
inline constexpr char kStubNotMergedAtExit[] = "Stub not merged with form files";
inline constexpr char kNoFilesAtExit[] = "There are no image files in the package";
// Followed by the path, or by the reason the file table cannot be used.
inline constexpr char kFileUnreadablePrefix[] = "Unable to read file: ";
inline constexpr char kTableDamagedPrefix[] = "This ebook is damaged and cannot be opened. ";
inline constexpr char kFileNotWrittenPrefix[] = "Failed to write file ";

// The branding record does not match its integrity value.
inline constexpr char kBrandingCheckFailure[] = "Branding check failure (software corrupted)";

// Form, program and PDF links handed to the system.
inline constexpr char kNoFormSelectedMessage[] = "No form selected";
inline constexpr char kPdfReaderFailed[] = "Failed to activate PDF file reader";
inline constexpr char kSpreadsheetFailed[] = "Failed to launch your Spreadsheet program";
inline constexpr char kFormSaved[] = "New form generated and saved";
inline constexpr char kSaveFormTitle[] = "Select where to save the new form";

}  // namespace tarnwick
