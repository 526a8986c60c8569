/*
 * Shows the studio a wizard as the packed program would: buildPreview packs the project at offset
 * 0, writes it as "wizard" in the preview folder, loads it back with the program's loader and
 * source readers and runs the builder that simple mode selects. The PreviewPages it returns feeds
 * the other two functions: stepAsking searches the step pages written on disk, and
 * writePreviewOutput hands the same executable and header to the program's output writers.
 */
#include "studio/preview/preview_pages.h"

#include "platform/os/file_io.h"
#include "platform/os/name_text.h"
#include "quillstep/output/file_outputs.h"
#include "quillstep/package/package_loader.h"
#include "quillstep/wizard/page_sources.h"

namespace studio {

platform::Reported<PreviewPages> buildPreview(const packwriter::QuillstepPackage& package,
                                              const std::filesystem::path& previewFolder,
                                              const std::filesystem::path& projectFolder,
                                              const quillstep::AnswerMap& previous) {
  // At offset 0 the package is its own program: the readers look for the
  // header wherever it stands.
  auto bytes = packwriter::buildQuillstepPackage(package, 0);
  if (!bytes) return platform::failBecause(bytes.failure().detail);
  PreviewPages pages;
  const std::filesystem::path exe = previewFolder / "wizard";
  if (auto written = platform::writeWholeFile(exe, *bytes); !written)
    return platform::failBecause("cannot write " + platform::pathText(exe) + ": " +
                                 written.failure().code.message());

  // The preview folder takes the place of the program's temp folder, so the interface folder is
  // made inside it.
  pages.folder = quillstep::pageFolderFor(exe, previewFolder);
  // Appending "" adds the trailing separator that programFolder must end in, so a prompt link
  // "a.htm" becomes the project folder plus "a.htm".
  if (!projectFolder.empty())
    pages.folder.programFolder = platform::ansiFromPath(projectFolder / "");
  platform::createFoldersAlong(pages.folder.interfaceFolder / "page");
  if (!quillstep::loadPackage(exe, pages.image))
    return platform::failBecause("the program could not read the package back");
  // Simple mode decides both what readPageSources reads and which builder runs.
  const bool simple = pages.image.settings.simpleMode();
  auto sources = quillstep::readPageSources(exe, pages.image.header, simple);
  if (!sources) return platform::failBecause("the program could not read the questions back");
  pages.stepCount =
      simple
          ? quillstep::buildSimplePages(pages.folder, sources->recipeText, pages.image.settings)
          : quillstep::buildFieldPages(pages.folder, *sources, pages.image.settings, pages.answers);
  // Example: previous answers {city: "Paris"} with questions city and zip give city "Paris" and
  // zip "zip", so each unanswered question shows its own name.
  for (auto& [name, entry] : pages.answers) {
    const auto before = previous.find(name);
    entry.value = before != previous.end() ? before->second.value : name;
  }
  return pages;
}

std::optional<int> stepAsking(const PreviewPages& pages, const std::string& field) {
  // Built piece by piece: GCC 12 at -O3 takes a chain of string additions
  // here for an overlapping copy.
  std::string id(1, '"');
  id += quillstep::kFieldIdPrefix;
  id += field;
  id += '"';
  // Pages are read back in step order; one that cannot be read is passed over rather than ending
  // the search.
  for (int step = 0; step < pages.stepCount; ++step) {
    const auto text = platform::readWholeFile(quillstep::stepPagePath(pages.folder, step));
    if (text &&
        std::string_view(reinterpret_cast<const char*>(text->data()), text->size()).find(id) !=
            std::string_view::npos)
      return step;
  }
  return std::nullopt;
}

platform::Reported<std::vector<std::filesystem::path>> writePreviewOutput(
    const PreviewPages& pages, const quillstep::AnswerMap& answers, bool multipage) {
  // The output lands beside the packed program, in previewFolder/output.
  const std::filesystem::path folder = pages.folder.exe.parent_path() / "output";
  platform::createFoldersAlong(folder / "page");
  const std::filesystem::path& exe = pages.folder.exe;
  if (!multipage) {
    const std::filesystem::path target = folder / "output.html";
    if (auto written = quillstep::writeSingleOutput(exe, pages.image.header, answers, target);
        !written)
      return platform::failBecause("cannot write the output: " + written.failure().code.message());
    return std::vector<std::filesystem::path>{target};
  }
  // The writer numbers its pages from this base, and the returned list is rebuilt the same way:
  // one path per written page, via NumberedTarget::page.
  const std::filesystem::path target = folder / "page.html";
  const quillstep::WrittenPages written =
      quillstep::writeMultipagePages(exe, pages.image.header, answers, target);
  // One failing page fails the whole preview output.
  if (written.failed)
    return platform::failBecause("cannot write the output: " + written.failed->error.message());
  std::vector<std::filesystem::path> files;
  const quillstep::NumberedTarget numbered = quillstep::splitBaseAndExtension(target);
  for (std::size_t k = 0; k < written.pages.size(); ++k)
    files.push_back(numbered.page(k));
  return files;
}

}  // namespace studio
