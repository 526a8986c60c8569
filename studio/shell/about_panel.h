#pragma once

#include <QWidget>

#include "studio/shell/form_binding.h"

namespace studio {

// What the wizard says of itself: the About dialog, the header and footer
// of its window, the custom text after the footer and the advert window.
class AboutPanel : public QWidget {
  Q_OBJECT
 public:
  AboutPanel(ProjectDocument& document, QWidget* parent = nullptr);

  void refresh();
  void focusItem(const std::string& object, const std::string& key);

 private:
  FormBinding m_about;
  FormBinding m_settings;
  FormBinding m_trailer;
  FormBinding m_advert;
};

}  // namespace studio
