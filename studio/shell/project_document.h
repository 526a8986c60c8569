#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QUndoStack>
#include <functional>
#include <optional>

#include "studio/project/project_pack.h"
#include "studio/project/wizard_project.h"

namespace studio {

// The wizard on screen and its undo history. Every change goes through
// edit(), so every change can be undone, and every change (an edit, an
// undo, a wizard opened) is announced by changed().
class ProjectDocument : public QObject {
  Q_OBJECT
 public:
  explicit ProjectDocument(QObject* parent = nullptr);

  const WizardProject& project() const { return m_project; }
  // The packer's reading of the wizard as it is now, made once for each
  // state however many ask for it (the preview, the checks).
  const ProjectReading& reading();
  QUndoStack* undoStack() { return &m_undo; }

  // One undoable step named `label`. Steps with the same non-empty
  // `mergeKey` in a row (typing into one field), each within a moment of
  // the last, become one step. A change that changes nothing leaves no step.
  void edit(const QString& label, const QString& mergeKey,
            const std::function<void(WizardProject&)>& change);

  // A wizard opened or started: the history starts afresh, with nothing
  // unsaved.
  void reset(WizardProject project);
  // The wizard was saved as `saved` (its place may be new).
  void markSaved(const WizardProject& saved);
  bool isModified() const { return !m_undo.isClean(); }
  // An edit found no place in the manifest (a value of another kind stands
  // on its way): the forms show the wizard as it is again, and the user is
  // told.
  void refuse();

 signals:
  void changed();
  // The file the wizard is saved in changed (opened, saved elsewhere).
  void placeChanged();
  void editRefused();

 private:
  void restore(const WizardProject& state);

  WizardProject m_project;
  std::optional<ProjectReading> m_reading;  // of m_project; none: not read yet
  QUndoStack m_undo;
  // Typing into one place makes one step as long as it goes on: a pause or
  // an edit elsewhere starts the next.
  QString m_burstKey;
  int m_burst = 0;
  QElapsedTimer m_sinceEdit;
};

}  // namespace studio
