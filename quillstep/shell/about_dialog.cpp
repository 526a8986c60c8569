/*
 * Builds the About dialog at fixed geometry, writes the package's about texts as an HTML page into
 * a subfolder of the temporary folder, and loads that page into the dialog's web view. The
 * constructor copies the texts into members before onInitDialog renders them, so the page shows
 * the texts given at construction.
 */
#include "quillstep/shell/about_dialog.h"

#include <QPushButton>
#include <QWebEngineView>
#include <system_error>

#include "platform/os/file_io.h"
#include "platform/qt/browser_bridge.h"
#include "platform/qt/file_url.h"
#include "quillstep/window/dialog_units.h"

namespace quillstep {

CAboutDialog::CAboutDialog(const AboutTexts& about, const std::filesystem::path& temp,
                           QWidget* parent)
    : QDialog(parent),
      m_title(about.title),
      m_authorName(about.authorName),
      m_description(about.description),
      m_linkText(about.linkText),
      m_linkUrl(about.linkUrl),
      m_browser(new QWebEngineView(this)),
      m_ok(new QPushButton(QStringLiteral("OK"), this)) {
  setWindowTitle(QStringLiteral("About"));
  setFixedSize(kAboutDialog.width, kAboutDialog.height);
  // The page is parented to the view, so it is destroyed along with the view.
  m_browser->setPage(new platform::BrowserPage(m_browser));
  m_browser->setGeometry(kAboutBrowser.x, kAboutBrowser.y, kAboutBrowser.width,
                         kAboutBrowser.height);
  m_ok->setGeometry(kAboutOkButton.x, kAboutOkButton.y, kAboutOkButton.width,
                    kAboutOkButton.height);
  m_ok->setDefault(true);
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  onInitDialog(temp);
}

void CAboutDialog::onInitDialog(const std::filesystem::path& temp) {
  const std::filesystem::path folder = temp / kAboutFolderName;
  std::error_code ignored;
  // A failure here is ignored; if the folder is missing, the page write below fails and the view
  // stays empty.
  std::filesystem::create_directory(folder, ignored);
  const std::filesystem::path page = folder / kAboutFileName;
  const std::string text =
      aboutPageText({m_title, m_authorName, m_description, m_linkText, m_linkUrl});
  // A page that cannot be written leaves the dialog's page empty.
  if (platform::writeWholeFile(page, text)) m_browser->load(platform::fileUrlOf(page));
  // OK is also the default button, so with focus on it Enter closes the dialog at once.
  m_ok->setFocus();
}

}  // namespace quillstep
