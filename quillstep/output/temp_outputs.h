#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillstep/output/answers.h"
#include "quillstep/package/package_image.h"

namespace quillstep {

// Outputs handed to the system (the user's browser, the printer, the mail
// program) are written under the user's private temporary folder with fixed
// names, each run replacing what the last one wrote.
inline constexpr std::string_view kPreviewFileName = "brd_preview.html";
inline constexpr std::string_view kOutputFolderName = "vlt_output";
inline constexpr std::string_view kPrintFileName = "vlt_printtemp.html";
inline constexpr std::string_view kPrintAllFileName = "vlt_printtemp_all.html";
inline constexpr std::string_view kMailPageName = "page.html";
inline constexpr std::string_view kMailBodyName = "message.txt";
inline constexpr std::string_view kMailAllPagesName = "pages.html";

// temp/"vlt_output", created when missing (a failure shows later, when its
// files cannot be written).
std::filesystem::path outputFolder(const std::filesystem::path& temp);

// The preview: brd_preview.html in temp, or its pages brd_preview0.html
// onwards. Returns the file to show, or nothing when it could not be written
// (so an earlier preview is never shown in its place).
std::optional<std::filesystem::path> writePreview(const std::filesystem::path& exe,
                                                  const PackageHeader& header,
                                                  const AnswerMap& answers,
                                                  const std::filesystem::path& temp,
                                                  bool multipage);

// The print files in temp/"vlt_output". A single print is vlt_printtemp.html.
// A multipage print writes the pages vlt_printtemp0.html onwards, the
// frameset vlt_printtemp.html that shows them side by side, and
// vlt_printtemp_all.html, every page in turn with a page break between: the
// engine prints a frameset as it lays it out, which loses all but the last
// frame, so that document is the one printed. Returns the file to print, or
// nothing when it could not be written.
std::optional<std::filesystem::path> writePrint(const std::filesystem::path& exe,
                                                const PackageHeader& header,
                                                const AnswerMap& answers,
                                                const std::filesystem::path& temp, bool multipage);

// The pages of a multipage mail, page0.html onwards in temp/"vlt_output",
// and their full paths; nothing when a page could not be written. When so
// many pages would not fit the mail program's command line
// (kMaxAttachmentBytes), the one file kMailAllPagesName holding every page
// in turn goes instead.
std::vector<std::filesystem::path> writeMailPages(const std::filesystem::path& exe,
                                                  const PackageHeader& header,
                                                  const AnswerMap& answers,
                                                  const std::filesystem::path& temp);

// The frameset of a multipage print: one column per page, the last taking
// what the others leave, each frame naming its page by full path.
std::string framesetText(std::string_view base, std::string_view extension, std::size_t pages);

// Pages of one text, cut at its page breaks, joined again with an element
// that starts a new printed page in place of each break.
std::string pagesInTurn(const std::vector<std::string>& pages);

}  // namespace quillstep
