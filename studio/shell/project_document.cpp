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
  m_project = state;
  m_project.manifestPath = std::move(place);
  m_project.savedTexts = std::move(saved);
  emit changed();
}

void ProjectDocument::refuse() {
  emit editRefused();
  emit changed();
}

void ProjectDocument::reset(WizardProject project) {
  m_undo.clear();
  m_project = std::move(project);
  m_undo.setClean();
  emit placeChanged();
  emit changed();
}

void ProjectDocument::markSaved(const WizardProject& saved) {
  const bool moved = saved.manifestPath != m_project.manifestPath;
  m_project.manifestPath = saved.manifestPath;
  m_project.savedTexts = saved.savedTexts;
  m_undo.setClean();
  if (moved) emit placeChanged();
}

}  // namespace studio
