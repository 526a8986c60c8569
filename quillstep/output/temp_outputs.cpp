/*
 * Writes the files that preview, print and mail take from the expanded recipe, under the temp
 * folder with the fixed names declared alongside. Each writer hands the answers to
 * writeSingleOutput or writeMultipagePages, then turns what was written into the one path, or list
 * of paths, the caller acts on; the path of page k comes from splitBaseAndExtension(path).page(k).
 * framesetText and pagesInTurn build the two extra documents a multipage print needs, and
 * pagesInTurn also joins mail pages whose attachments would be too big. When pages could not all
 * be written, the writers return an empty result rather than a file left from an earlier run.
 */
#include "quillstep/output/temp_outputs.h"

#include <system_error>

#include "platform/os/file_io.h"
#include "platform/os/name_text.h"
#include "quillstep/output/file_outputs.h"
#include "quillstep/output/mail_request.h"

namespace quillstep {

std::filesystem::path outputFolder(const std::filesystem::path& temp) {
  std::filesystem::path folder = temp / kOutputFolderName;
  // The error_code overload keeps create_directory from throwing when the folder cannot be made,
  // and an existing folder is simply reused.
  std::error_code ignored;
  std::filesystem::create_directory(folder, ignored);
  return folder;
}

std::optional<std::filesystem::path> writePreview(const std::filesystem::path& exe,
                                                  const PackageHeader& header,
                                                  const AnswerMap& answers,
                                                  const std::filesystem::path& temp,
                                                  bool multipage) {
  // The preview goes straight into temp, not the output folder; for multipage output this name is
  // only the pattern from which page names are made.
  const std::filesystem::path path = temp / kPreviewFileName;
  if (!multipage) {
    if (!writeSingleOutput(exe, header, answers, path)) return std::nullopt;
    return path;
  }
  const WrittenPages written = writeMultipagePages(exe, header, answers, path);
  // An empty page list is refused too, since page(0) would then name a file this run did not
  // write.
  if (!written.allWritten() || written.pages.empty()) return std::nullopt;
  return splitBaseAndExtension(path).page(0);
}

std::optional<std::filesystem::path> writePrint(const std::filesystem::path& exe,
                                                const PackageHeader& header,
                                                const AnswerMap& answers,
                                                const std::filesystem::path& temp, bool multipage) {
  const std::filesystem::path folder = outputFolder(temp);
  const std::filesystem::path path = folder / kPrintFileName;
  if (!multipage) {
    if (!writeSingleOutput(exe, header, answers, path)) return std::nullopt;
    return path;
  }
  const WrittenPages written = writeMultipagePages(exe, header, answers, path);
  // Pages that could not all be made give nothing to print, not a short or
  // empty document.
  if (!written.allWritten()) return std::nullopt;
  // The frameset is a page in the code page like the others.
  const NumberedTarget numbered = splitBaseAndExtension(path);
  // The frame names come from the same split of path that numbers the pages, so for three pages
  // the frameset lists base0, base1 and base2, each followed by the extension.
  platform::writeWholeFile(
      path, framesetText(platform::ansiFromPath(numbered.base),
                         platform::ansiFromPath(numbered.extension), written.pages.size()));
  const std::filesystem::path all = folder / kPrintAllFileName;
  // Only this combined file is returned for printing; the frameset has taken the single-print name
  // in the same folder.
  if (!platform::writeWholeFile(all, pagesInTurn(written.pages))) return std::nullopt;
  return all;
}

std::vector<std::filesystem::path> writeMailPages(const std::filesystem::path& exe,
                                                  const PackageHeader& header,
                                                  const AnswerMap& answers,
                                                  const std::filesystem::path& temp) {
  const std::filesystem::path path = outputFolder(temp) / kMailPageName;
  const WrittenPages written = writeMultipagePages(exe, header, answers, path);
  const NumberedTarget numbered = splitBaseAndExtension(path);
  std::vector<std::filesystem::path> files;
  // A page that could not be written would leave an earlier run's page, or
  // none, in its place.
  if (!written.allWritten()) return files;
  // Each page k becomes its numbered path, page0.html onwards, in page order.
  for (std::size_t k = 0; k < written.pages.size(); ++k)
    files.push_back(numbered.page(k));
  // Pages that together fit within kMaxAttachmentBytes go as separate attachments; otherwise they
  // are joined into one file.
  if (attachmentBytes(files) <= kMaxAttachmentBytes) return files;
  const std::filesystem::path all = outputFolder(temp) / kMailAllPagesName;
  // A failed combined write returns an empty list, the same result as a failed page.
  if (!platform::writeWholeFile(all, pagesInTurn(written.pages))) return {};
  return {all};
}

std::string framesetText(std::string_view base, std::string_view extension, std::size_t pages) {
  std::string text = "<frameset cols=\"";
  // One "1%, " per page but the last, then "*": pages=3 gives cols="1%, 1%, *", so the last frame
  // takes the width left over; pages of 0 or 1 give just "*".
  for (std::size_t k = 1; k < pages; ++k)
    text += "1%, ";
  text += "*\">\r\n";
  // Each frame's src is base, the page index, then extension: base "x" with ".html" gives
  // "x0.html", "x1.html" and so on.
  for (std::size_t k = 0; k < pages; ++k) {
    text += "<frame src=\"";
    text += base;
    text += std::to_string(k);
    text += extension;
    text += "\">\r\n";
  }
  text += "</frameset>";
  return text;
}

std::string pagesInTurn(const std::vector<std::string>& pages) {
  // An empty block forces the break even where the page before it ends
  // inside an inline element.
  static constexpr std::string_view kBreak =
      "<div style=\"break-before: page; page-break-before: always\"></div>";
  // The size counts a break for every page, one more than is used, so the reserve never falls
  // short.
  std::size_t size = 0;
  for (const std::string& page : pages)
    size += page.size() + kBreak.size();
  std::string text;
  text.reserve(size);
  for (std::size_t k = 0; k < pages.size(); ++k) {
    // Breaks go only between pages: three pages get two breaks, and an empty list gives "".
    if (k > 0) text += kBreak;
    text += pages[k];
  }
  return text;
}

}  // namespace quillstep
