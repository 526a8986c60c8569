#pragma once

#include <QWidget>
#include <map>

#include "studio/shell/form_binding.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;

namespace studio {

// The questions as a list (add, remove, reorder by dragging or with
// Ctrl+Up/Down) and a form for the selected one: name, prompt, flags,
// image.
class QuestionsPanel : public QWidget {
  Q_OBJECT
 public:
  QuestionsPanel(ProjectDocument& document, QWidget* parent = nullptr);

  void refresh();
  int currentQuestion() const { return m_current; }
  void selectQuestion(int index);

  void addQuestion();
  void removeQuestion();
  void moveQuestion(int by);

 signals:
  // Another question was selected: the preview shows its step.
  void questionSelected(int index);

 private:
  void rowsDragged(int from, int to);
  void imageChosen(int comboIndex);

  ProjectDocument& m_document;
  int m_current = -1;
  QListWidget* m_list;
  QWidget* m_form;
  FormBinding m_field;
  std::map<std::string, QCheckBox*> m_flags;
  QComboBox* m_image;
  QPushButton* m_remove;
  bool m_refreshing = false;
};

}  // namespace studio
