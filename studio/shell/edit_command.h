#pragma once

#include <QUndoCommand>
#include <functional>

#include "studio/project/wizard_project.h"

namespace studio {

// One step of the undo history: the whole wizard before and after it.
// Typing into one place makes one step, not one per key: a step merges
// with the next when both carry the same merge key.
class EditCommand : public QUndoCommand {
 public:
  using Restore = std::function<void(const WizardProject&)>;

  EditCommand(const QString& label, int mergeKey, WizardProject before, WizardProject after,
              Restore restore);

  void undo() override;
  void redo() override;
  int id() const override { return m_mergeKey; }
  bool mergeWith(const QUndoCommand* other) override;
  // Where a state holds `from` as the text of file `name`, it holds `to`.
  void replaceText(const std::string& name, const std::string& from, const std::string& to);

 private:
  int m_mergeKey;  // -1: never merges
  WizardProject m_before;
  WizardProject m_after;
  Restore m_restore;
};

}  // namespace studio
