/*
 * Undo steps that each hold two full copies of the wizard and hand one of them to the restore
 * callback on undo or redo. Merging keeps the first step's before-state and takes the newer step's
 * after-state.
 */
#include "studio/shell/edit_command.h"

namespace studio {

EditCommand::EditCommand(const QString& label, int mergeKey, WizardProject before,
                         WizardProject after, Restore restore)
    : QUndoCommand(label),
      m_mergeKey(mergeKey),
      m_before(std::move(before)),
      m_after(std::move(after)),
      m_restore(std::move(restore)) {}

void EditCommand::undo() {
  m_restore(m_before);
}

void EditCommand::redo() {
  m_restore(m_after);
}

// QUndoStack offers a merge only when both commands report the same id and that id is not -1.
bool EditCommand::mergeWith(const QUndoCommand* other) {
  const auto* next = static_cast<const EditCommand*>(other);
  m_after = next->m_after;
  // Typing that returns to where it began leaves no step behind.
  if (m_after == m_before) setObsolete(true);
  return true;
}

void EditCommand::replaceText(const std::string& name, const std::string& from,
                              const std::string& to) {
  for (WizardProject* state : {&m_before, &m_after})
    if (auto it = state->fileTexts.find(name); it != state->fileTexts.end() && it->second == from)
      it->second = to;
}

}  // namespace studio
