/*
 * Lets the studio have the packer read, check and pack the wizard as it is in memory. The packer
 * gets the manifest text as it would be saved and the project's files with held texts ahead of the
 * disk, so unsaved edits count. readingPlace gives every call the same manifest location, so
 * relative file names resolve alike in reading, checking and packing. readProject's sources feed
 * checkProject, while packProject does its own reading, checks it, and writes only when no finding
 * is an error.
 */
#include "studio/project/project_pack.h"

#include "platform/os/name_text.h"
#include "tools/quillstep-pack/manifest.h"
#include "tools/quillstep-pack/wizard_checks.h"

namespace studio {

namespace {

// Where the packer would find the manifest: an unsaved wizard reads as one
// in the working folder, which it names no file of.
std::filesystem::path readingPlace(const WizardProject& project) {
  return project.manifestPath.empty() ? std::filesystem::path("untitled.json")
                                      : project.manifestPath;
}

// The name under which a refusal of the whole manifest is reported.
std::string shownManifest(const WizardProject& project) {
  return platform::pathText(readingPlace(project));
}

}  // namespace

platform::Reported<packwriter::QuillstepPackage> projectPackage(
    const WizardProject& project, packtool::ManifestSources* sources) {
  // The held texts from projectFiles are served before the disk, so an edited prompt or recipe
  // file is read as edited, not as saved.
  return packtool::readManifestText(manifestText(project), readingPlace(project),
                                    projectFiles(project), sources);
}

ProjectReading readProject(const WizardProject& project) {
  packtool::ManifestSources sources;
  auto package = projectPackage(project, &sources);
  return {std::move(package), std::move(sources)};
}

std::vector<packtool::Diagnostic> checkProject(const WizardProject& project,
                                               const ProjectReading& reading,
                                               const std::filesystem::path& stub) {
  // The output place is left empty: checking writes nothing and uses the files of the given
  // reading.
  const packtool::PackingPlaces places{readingPlace(project), reading.sources, stub, {}};
  packtool::Diagnostics diagnostics;
  // A refused manifest has no package to check, so its reason becomes the only finding.
  if (!reading.package)
    diagnostics.error(shownManifest(project), reading.package.failure().detail);
  else
    packtool::checkWizard(*reading.package, places, diagnostics);
  return diagnostics.all();
}

std::vector<packtool::Diagnostic> checkProject(const WizardProject& project,
                                               const std::filesystem::path& stub) {
  return checkProject(project, readProject(project), stub);
}

platform::Reported<std::uint64_t> packProject(const WizardProject& project,
                                              const std::filesystem::path& stub,
                                              const std::filesystem::path& output) {
  packtool::PackingPlaces places{readingPlace(project), {}, stub, output};
  // The reading fills places.sources directly, so the checks below see exactly the files this
  // packing read.
  auto package = projectPackage(project, &places.sources);
  if (!package) return platform::failBecause(package.failure().detail);
  packtool::Diagnostics diagnostics;
  packtool::checkWizard(*package, places, diagnostics);
  // Warnings do not stop packing; the first error in the order the checks gave them becomes the
  // reason, formatted as the diagnostics list shows it.
  for (const auto& finding : diagnostics.all())
    if (finding.level == packtool::Diagnostic::Level::Error)
      return platform::failBecause(packtool::formatDiagnostic(finding));
  auto written = packwriter::writeQuillstepProgram(stub, *package, output);
  if (!written) return platform::failBecause(written.failure().detail);
  return *written;
}

}  // namespace studio
