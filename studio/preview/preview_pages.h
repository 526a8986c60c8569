#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/result.h"
#include "quillstep/output/answers.h"
#include "quillstep/package/package_image.h"
#include "quillstep/wizard/page_builder.h"
#include "tools/packwriter/quillstep_package_writer.h"

namespace studio {

// The question pages of a wizard as the packed program shows them: the
// package is written as the program carries it, read back by the program's
// own readers and built by its page builder, into a folder of the studio's.
struct PreviewPages {
  quillstep::PageFolder folder;  // step n is quillstep::stepPagePath(folder, n)
  quillstep::PackageImage image;
  int stepCount = 0;
  quillstep::AnswerMap answers;  // an entry per question, with its sample answer
};

// Builds the pages into `previewFolder` (which must exist and be the
// caller's own). Links of the prompts resolve against `projectFolder`, as
// the program's resolve against its own folder. Sample answers are the
// previous answers where a question of that name had one, else its name.
platform::Reported<PreviewPages> buildPreview(const packwriter::QuillstepPackage& package,
                                              const std::filesystem::path& previewFolder,
                                              const std::filesystem::path& projectFolder,
                                              const quillstep::AnswerMap& previous = {});

// The first step whose page asks the question of that name (its field's
// element is on it); nothing when no page does.
std::optional<int> stepAsking(const PreviewPages& pages, const std::string& field);

// The outputs the answers give, written as the program's HTML outputs are
// (companion files beside them) into previewFolder/output: one file, or
// one a page. Returns the files in page order.
platform::Reported<std::vector<std::filesystem::path>> writePreviewOutput(
    const PreviewPages& pages, const quillstep::AnswerMap& answers, bool multipage);

}  // namespace studio
