#pragma once

#include <QDialog>
#include <filesystem>

#include "quillstep/wizard/promotion_pages.h"

class QPushButton;
class QWebEngineView;

namespace quillstep {

inline constexpr char kAboutFolderName[] = "vlt_about";
inline constexpr char kAboutFileName[] = "vlt_about.html";

// The About dialog: the package's title, author, description and link on a
// page written into the private temporary folder, and an OK button. Links
// with a target open in the user's browser.
class CAboutDialog : public QDialog {
  Q_OBJECT
 public:
  CAboutDialog(const AboutTexts& about, const std::filesystem::path& temp,
               QWidget* parent = nullptr);

  QWebEngineView* view() const { return m_browser; }
  QPushButton* okButton() const { return m_ok; }

 private:
  void onInitDialog(const std::filesystem::path& temp);

  std::string m_title;
  std::string m_authorName;
  std::string m_description;
  std::string m_linkText;
  std::string m_linkUrl;
  QWebEngineView* m_browser;
  QPushButton* m_ok;
};

}  // namespace quillstep
