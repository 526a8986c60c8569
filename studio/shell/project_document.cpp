#include "studio/shell/project_document.h"

#include <QHash>

#include "studio/shell/edit_command.h"

namespace studio {

ProjectDocument::ProjectDocument(QObject* parent) : QObject(parent) {}

void ProjectDocument::edit(const QString& label, const QString& mergeKey,
                           const std::function<void(WizardProject&)>& change) {
  WizardProject after = m_project;
  change(after);
  if (after == m_project) return;
  constexpr qint64 kPauseMs = 1500;
  if (mergeKey != m_burstKey || !m_sinceEdit.isValid() || m_sinceEdit.elapsed() > kPauseMs) {
    ++m_burst;
    m_burstKey = mergeKey;
  }
  m_sinceEdit.start();
  const int key =
      mergeKey.isEmpty()
          ? -1
          : static_cast<int>((qHash(mergeKey) + static_cast<size_t>(m_burst)) & 0x7fffffff);
  m_undo.push(new EditCommand(label, key, m_project, std::move(after),
                              [this](const WizardProject& state) { restore(state); }));
}

void ProjectDocument::restore(const WizardProject& state) {
  // The place, and what was last saved there, are the folder's now,
  // whatever the step.
  std::filesystem::path place = std::move(m_project.manifestPath);
  auto saved = std::move(m_project.savedTexts);
  auto savedManifest = std::move(m_project.savedManifest);
  m_project = state;
  m_project.manifestPath = std::move(place);
  m_project.savedTexts = std::move(saved);
  m_project.savedManifest = std::move(savedManifest);
  m_reading.reset();
  emit changed();
}

const ProjectReading& ProjectDocument::reading() {
  if (!m_reading) m_reading = readProject(m_project);
  return *m_reading;
}

void ProjectDocument::refuse() {
  emit editRefused();
  emit changed();
}

void ProjectDocument::reset(WizardProject project) {
  m_undo.clear();
  m_project = std::move(project);
  m_reading.reset();
  m_undo.setClean();
  emit placeChanged();
  emit changed();
}

void ProjectDocument::markSaved(const WizardProject& saved) {
  const bool moved = saved.manifestPath != m_project.manifestPath;
  // The save read again the texts the studio had not changed; every step of
  // the history that held the old text of one now holds the new, so no undo
  // brings back what another program replaced.
  bool refreshed = false;
  for (const auto& [name, text] : saved.fileTexts) {
    const auto before = m_project.fileTexts.find(name);
    if (before == m_project.fileTexts.end() || before->second == text) continue;
    refreshed = true;
    for (int i = 0; i < m_undo.count(); ++i)
      // The stack holds only the document's own commands.
      const_cast<EditCommand*>(static_cast<const EditCommand*>(m_undo.command(i)))
          ->replaceText(name, before->second, text);
  }
  m_project.fileTexts = saved.fileTexts;
  m_project.manifestPath = saved.manifestPath;
  // A new place, or texts read again, read differently.
  m_reading.reset();
  m_project.savedTexts = saved.savedTexts;
  m_project.savedManifest = saved.savedManifest;
  m_undo.setClean();
  if (moved) emit placeChanged();
  if (refreshed) emit changed();
}

}  // namespace studio
