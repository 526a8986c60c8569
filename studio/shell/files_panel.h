#pragma once

#include <QWidget>

#include "studio/shell/project_document.h"

class QListWidget;

namespace studio {

// The images the questions show and the companion files the outputs bring
// along, added from files.
class FilesPanel : public QWidget {
  Q_OBJECT
 public:
  FilesPanel(ProjectDocument& document, QWidget* parent = nullptr);

  void refresh();
  // Selects entry `index` of "images" or "companions".
  void selectEntry(const std::string& list, int index);
  void addFile(const std::string& list);

 private:
  ProjectDocument& m_document;
  QListWidget* m_images;
  QListWidget* m_companions;
};

}  // namespace studio
