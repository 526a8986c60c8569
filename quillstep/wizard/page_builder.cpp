#include "quillstep/wizard/page_builder.h"

#include <map>
#include <optional>
#include <set>

#include "platform/base/file_io.h"
#include "platform/base/name_text.h"
#include "platform/base/stored_name.h"
#include "quillstep/output/expansion.h"
#include "quillstep/output/marker_scanner.h"
#include "quillstep/package/package_layout.h"
#include "quillstep/package/package_loader.h"
#include "quillstep/wizard/page_text.h"

namespace quillstep {

namespace {

// The page being written: its text collects in memory and goes to its file
// in one write when it is closed.
class PageWriter {
 public:
  PageWriter(const PageFolder& folder, int& pageCount) : m_folder(folder), m_pageCount(pageCount) {}

  bool isOpen() const { return m_path.has_value(); }

  void open() {
    m_path = stepPagePath(m_folder, m_pageCount);
    ++m_pageCount;
    m_text.clear();
  }

  void write(std::string_view text) { m_text += text; }

  void close() {
    if (!m_path) return;
    // Created anew: whatever stood at the name before (an older page, a
    // link) goes first, so it can never be shown in place of this page.
    std::error_code ec;
    std::filesystem::remove(*m_path, ec);
    platform::writeWholeFile(*m_path, m_text);
    m_path.reset();
  }

 private:
  const PageFolder& m_folder;
  int& m_pageCount;
  std::optional<std::filesystem::path> m_path;
  std::string m_text;
};

}  // namespace

PageFolder pageFolderFor(const std::filesystem::path& exe, const std::filesystem::path& temp) {
  PageFolder f;
  f.exe = exe;
  f.interfaceFolder = temp / "vlt_interface";
  f.exeName = exe.filename();
  // The folder goes into pages, so it is text in the code page. Joining an
  // empty name adds the separator unless one ends the folder already.
  const std::filesystem::path programFolder = exe.parent_path() / "";
  f.programFolder =
      programFolder.empty()
          ? std::string(1, static_cast<char>(std::filesystem::path::preferred_separator))
          : platform::ansiFromPath(programFolder);
  return f;
}

std::filesystem::path stepPagePath(const PageFolder& folder, int n) {
  std::filesystem::path name = folder.exeName;
  name += "_step" + std::to_string(n) + ".html";
  return folder.interfaceFolder / name;
}

int buildFieldPages(const PageFolder& folder, const PageSources& sources,
                    const SettingsBlock& settings, AnswerMap& answers) {
  std::error_code ec;
  std::filesystem::create_directories(folder.interfaceFolder, ec);

  extractStoredFile(folder.exe, folder.interfaceFolder / "vlt_stylesheet.css",
                    sources.style.absoluteOffset, sources.style.length);
  for (const StoredFile& image : sources.fieldTable.images) {
    if (auto target = platform::resolveStoredName(folder.interfaceFolder, image.name))
      extractStoredFile(folder.exe, *target, image.absoluteOffset, image.size);
  }

  std::map<std::string, const FieldRecord*> fieldRecords;
  for (const FieldRecord& field : sources.fieldTable.fields) {
    fieldRecords.emplace(field.name, &field);
    answers.emplace(
        field.name,
        AnswerEntry{static_cast<std::int32_t>(field.flags & layout::field::kOptional), {}});
  }
  std::map<std::string, std::string> linkValues;
  for (const LinkRecord& link : sources.links)
    linkValues.emplace(link.name, link.url);

  const std::string header = page_text::replaceLinkVariables(
      settings.headerEnabled() ? settings.headerHtml() : std::string(), linkValues);
  const std::string footer = page_text::replaceLinkVariables(
      settings.footerEnabled() ? settings.footerHtml() : std::string(), linkValues);
  const std::string head = page_text::fieldPageHead(settings);

  int pageCount = 0;
  PageWriter page(folder, pageCount);
  auto openPage = [&] {
    page.open();
    page.write(head);
    if (settings.headerEnabled()) page.write(header);
  };
  auto closePage = [&] {
    if (!page.isOpen()) return;
    if (settings.footerEnabled()) page.write(footer);
    page.write(page_text::closingBar(settings, pageCount));
    page.write("<br>");
    page.close();
  };

  std::string recipe = sources.recipeText;
  removeAll(recipe, kPageBreak);

  std::set<std::string> placedFields;
  const bool fieldPerStep = settings.fieldPerStep();
  MarkerScanner markers(recipe);
  for (std::size_t open = recipe.find("[#"); open != std::string::npos;
       open = recipe.find("[#", open + 1)) {
    const std::size_t close = markers.closeOf(open);
    if (close == MarkerScanner::npos) continue;
    const std::string token = recipe.substr(open + 2, close - open - 2);
    if (token.empty()) continue;

    if (token == "screenbreak") {
      if (fieldPerStep) continue;
      closePage();
      openPage();
    } else if (token.compare(0, 11, "__brandable") == 0) {
      if (!page.isOpen()) openPage();
      auto link = linkValues.find(token.substr(11));
      if (link != linkValues.end()) page.write(link->second);
    } else {
      auto field = fieldRecords.find(token);
      if (field == fieldRecords.end() || !placedFields.insert(token).second) continue;
      if (fieldPerStep) {
        closePage();
        openPage();
      } else if (!page.isOpen()) {
        openPage();
      }
      page.write(
          page_text::fieldBlock(*field->second, sources.fieldTable.images, folder.programFolder));
    }
  }
  closePage();

  page.open();
  page.write(head);
  page.write(settings.outputPageHtml());
  page.write(page_text::outputButtons(settings));
  page.write(page_text::backOnlyBar(settings));
  page.close();
  return pageCount;
}

int buildSimplePages(const PageFolder& folder, const std::string& recipeText,
                     const SettingsBlock& settings) {
  std::error_code ec;
  std::filesystem::create_directories(folder.interfaceFolder, ec);
  std::string text = recipeText;
  removeAll(text, kLink1);
  removeAll(text, kPageBreak);
  const std::string head = page_text::simplePageHead(settings);

  int pageCount = 0;
  PageWriter page(folder, pageCount);
  page.open();
  page.write(head);
  std::size_t cut = 0;
  for (std::size_t at = text.find(kScreenBreak); at != std::string::npos;
       at = text.find(kScreenBreak, at + 1)) {
    page.write(std::string_view(text).substr(cut, at - cut));
    page.write(page_text::closingBar(settings, pageCount));
    page.close();
    page.open();
    page.write(head);
    cut = at + kScreenBreak.size();
  }
  page.write(std::string_view(text).substr(cut));
  page.write(pageCount < 2 ? std::string("<br><br></body></html>")
                           : page_text::backOnlyBar(settings));
  page.close();
  return pageCount;
}

}  // namespace quillstep
