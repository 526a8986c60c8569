#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/base/result.h"
#include "studio/project/wizard_project.h"
#include "tools/common/diagnostics.h"
#include "tools/packwriter/quillstep_package_writer.h"

namespace studio {

// The package the packer would make of the project as it is now, unsaved
// edits included, or the packer's reason for refusing the manifest.
platform::Reported<packwriter::QuillstepPackage> projectPackage(
    const WizardProject& project, packtool::ManifestSources* sources = nullptr);

// One reading of the project by the packer: its package (or reason) and
// the files it read. The preview and the checks of one state share it, so
// an edit reads the wizard's files once.
struct ProjectReading {
  platform::Reported<packwriter::QuillstepPackage> package;
  packtool::ManifestSources sources;
};
ProjectReading readProject(const WizardProject& project);

// The packer's checks of the project as it is now; a manifest the packer
// refuses gives one error with its reason, about the whole manifest.
// `stub` may be empty (the checks of the stub are left out).
std::vector<packtool::Diagnostic> checkProject(const WizardProject& project,
                                               const ProjectReading& reading,
                                               const std::filesystem::path& stub = {});
std::vector<packtool::Diagnostic> checkProject(const WizardProject& project,
                                               const std::filesystem::path& stub = {});

// Packs the project onto `stub` into `output` as the packer would pack the
// saved manifest: byte for byte the same program. Errors of the checks stop
// it, with the first as the reason.
platform::Reported<std::uint64_t> packProject(const WizardProject& project,
                                              const std::filesystem::path& stub,
                                              const std::filesystem::path& output);

}  // namespace studio
