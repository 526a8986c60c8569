#include "quillstep/wizard/page_builder.h"

#include <map>
#include <optional>
#include <set>

#include "platform/os/file_io.h"
#include "platform/os/name_text.h"
#include "platform/os/stored_name.h"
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

namespace {

// The stylesheet and the field images, which the question pages name
// relative to their own folder.
void extractPageAssets(const PageFolder& folder, const PageSources& sources) {
  extractStoredFile(folder.exe, folder.interfaceFolder / "vlt_stylesheet.css",
                    sources.style.absoluteOffset, sources.style.length);
  for (const StoredFile& image : sources.fieldTable.images) {
    if (auto target = platform::resolveStoredName(folder.interfaceFolder, image.name))
      extractStoredFile(folder.exe, *target, image.absoluteOffset, image.size);
  }
}

// Every field starts with an empty answer and its required mark; the result
// finds a field's record by its name.
std::map<std::string, const FieldRecord*> seedAnswers(const std::vector<FieldRecord>& fields,
                                                      AnswerMap& answers) {
  std::map<std::string, const FieldRecord*> fieldRecords;
  for (const FieldRecord& field : fields) {
    fieldRecords.emplace(field.name, &field);
    answers.emplace(
        field.name,
        AnswerEntry{static_cast<std::int32_t>(field.flags & layout::field::kOptional), {}});
  }
  return fieldRecords;
}

// The recipe's placeholders in order, turned into question pages: a screen
// break starts a new page, a brandable marker writes its link's value, and
// each field is asked once, where its first placeholder stands (on a page
// of its own when every step holds one field).
class FieldPageWalk {
 public:
  FieldPageWalk(const PageFolder& folder, const PageSources& sources, const SettingsBlock& settings,
                int& pageCount)
      : m_folder(folder),
        m_sources(sources),
        m_settings(settings),
        m_page(folder, pageCount),
        m_pageCount(pageCount) {
    for (const LinkRecord& link : sources.links)
      m_linkValues.emplace(link.name, link.url);
    m_header = page_text::replaceLinkVariables(
        settings.headerEnabled() ? settings.headerHtml() : std::string(), m_linkValues);
    m_footer = page_text::replaceLinkVariables(
        settings.footerEnabled() ? settings.footerHtml() : std::string(), m_linkValues);
    m_head = page_text::fieldPageHead(settings);
  }

  void walk(const std::map<std::string, const FieldRecord*>& fieldRecords) {
    std::string recipe = m_sources.recipeText;
    removeAll(recipe, kPageBreak);
    const bool fieldPerStep = m_settings.fieldPerStep();
    MarkerScanner markers(recipe);
    for (std::size_t open = recipe.find(kMarkOpen); open != std::string::npos;
         open = recipe.find(kMarkOpen, open + 1)) {
      const std::size_t close = markers.closeOf(open);
      if (close == MarkerScanner::npos) continue;
      const std::string token = recipe.substr(open + kMarkLength, close - open - kMarkLength);
      if (token.empty()) continue;

      if (token == kScreenBreak) {
        if (fieldPerStep) continue;
        closePage();
        openPage();
      } else if (token.starts_with(kBrandableToken)) {
        if (!m_page.isOpen()) openPage();
        auto link = m_linkValues.find(token.substr(kBrandableToken.size()));
        if (link != m_linkValues.end()) m_page.write(link->second);
      } else {
        auto field = fieldRecords.find(token);
        if (field == fieldRecords.end() || !m_placedFields.insert(token).second) continue;
        if (fieldPerStep) closePage();
        if (!m_page.isOpen()) openPage();
        m_page.write(page_text::fieldBlock(*field->second, m_sources.fieldTable.images,
                                           m_folder.programFolder));
      }
    }
    closePage();
  }

  // The last page: the output page's text, the output buttons and Back.
  void writeOutputPage() {
    m_page.open();
    m_page.write(m_head);
    m_page.write(m_settings.outputPageHtml());
    m_page.write(page_text::outputButtons(m_settings));
    m_page.write(page_text::backOnlyBar(m_settings));
    m_page.close();
  }

 private:
  static constexpr std::string_view kScreenBreak = "screenbreak";
  static constexpr std::string_view kBrandableToken = "__brandable";

  void openPage() {
    m_page.open();
    m_page.write(m_head);
    if (m_settings.headerEnabled()) m_page.write(m_header);
  }

  void closePage() {
    if (!m_page.isOpen()) return;
    if (m_settings.footerEnabled()) m_page.write(m_footer);
    m_page.write(page_text::closingBar(m_settings, m_pageCount));
    m_page.write("<br>");
    m_page.close();
  }

  const PageFolder& m_folder;
  const PageSources& m_sources;
  const SettingsBlock& m_settings;
  PageWriter m_page;
  const int& m_pageCount;
  std::map<std::string, std::string> m_linkValues;
  std::set<std::string> m_placedFields;
  std::string m_header;
  std::string m_footer;
  std::string m_head;
};

}  // namespace

int buildFieldPages(const PageFolder& folder, const PageSources& sources,
                    const SettingsBlock& settings, AnswerMap& answers) {
  std::error_code ec;
  std::filesystem::create_directories(folder.interfaceFolder, ec);
  extractPageAssets(folder, sources);
  const auto fieldRecords = seedAnswers(sources.fieldTable.fields, answers);

  int pageCount = 0;
  FieldPageWalk pages(folder, sources, settings, pageCount);
  pages.walk(fieldRecords);
  pages.writeOutputPage();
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
