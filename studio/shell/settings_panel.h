#pragma once

#include <QWidget>
#include <array>
#include <memory>

#include "studio/shell/form_binding.h"

class QCheckBox;
class QFormLayout;
class QLineEdit;

namespace studio {

// The wizard's settings: title, window, flags, colours (typed or picked),
// button captions and the output buttons with their captions.
class SettingsPanel : public QWidget {
  Q_OBJECT
 public:
  SettingsPanel(ProjectDocument& document, QWidget* parent = nullptr);

  void refresh();
  // Brings the widget of a setting ("textColor") into view and focus.
  void focusSetting(const std::string& key);

 private:
  void addColour(QFormLayout* form, const std::string& key, const QString& label);
  void pickColour(const std::string& key);

  ProjectDocument& m_document;
  FormBinding m_settings;
  FormBinding m_captions;
  std::array<QCheckBox*, 9> m_outputButtons{};
};

}  // namespace studio
