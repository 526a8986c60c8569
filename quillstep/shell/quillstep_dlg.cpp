#include "quillstep/shell/quillstep_dlg.h"

#include <QCloseEvent>
#include <QFile>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QWebEngineView>

#include "platform/base/temp_folder.h"
#include "platform/qt/browser_bridge.h"
#include "platform/qt/prompts.h"
#include "quillstep/package/main_window_layout.h"
#include "quillstep/package/package_loader.h"
#include "quillstep/package/startup_messages.h"
#include "quillstep/wizard/page_sources.h"

static void initQuillstepResources() {
  Q_INIT_RESOURCE(quillstep);
}

namespace quillstep {

// The dialog's client area below the menu bar; its size drives OnSize.
class CQuillstepDlg::ClientArea : public QWidget {
 public:
  ClientArea(CQuillstepDlg* dlg) : QWidget(dlg), dlg_(dlg) {}

 protected:
  void resizeEvent(QResizeEvent*) override { dlg_->onSize(width(), height()); }

 private:
  CQuillstepDlg* dlg_;
};

CQuillstepDlg::CQuillstepDlg(std::filesystem::path exe, QWidget* parent)
    : QDialog(parent),
      m_exe(std::move(exe)),
      m_icon(QStringLiteral(":/quillstep/quillstep_icon.png")) {
  initQuillstepResources();
  // The dialog template's caption and size, until the package gives its own.
  setWindowTitle(QStringLiteral("Quillstep"));
  resize(480, 325);

  m_client = new ClientArea(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_client);

  m_view = new QWebEngineView(m_client);
  m_browser = new platform::BrowserBridge(m_view);
  m_footer = new QWebEngineView(m_client);
  m_footer->hide();
}

CQuillstepDlg::~CQuillstepDlg() = default;

bool CQuillstepDlg::initDialog() {
  if (m_initialised) return !m_ended;
  m_initialised = true;

  // Base initialisation: the initial page, with OK and Cancel wired to the
  // dialog's own handling.
  m_browser->onClick(QStringLiteral("ButtonOK"), [this] { done(kResultOk); });
  m_browser->onClick(QStringLiteral("ButtonCancel"), [this] { done(kResultCancel); });
  QFile initial(QStringLiteral(":/quillstep/initial_page.html"));
  initial.open(QIODevice::ReadOnly);
  QUrl base;
  if (auto temp = platform::userTempFolder())
    base = QUrl::fromLocalFile(QString::fromStdString(temp->string() + "/"));
  m_browser->showHtml(QString::fromUtf8(initial.readAll()), base);

  setWindowIcon(m_icon);

  if (!loadPackage(m_exe, m_package)) {
    endWithError(kDamagedExecutable);
    return false;
  }

  // The pages are built from these sources; a package whose blocks leave the
  // file cannot give any.
  if (!readPageSources(m_exe, m_package.header, m_package.settings.simpleMode())) {
    endWithError(kPagesNotCreated);
    return false;
  }

  const SettingsBlock& settings = m_package.settings;
  resize(settings.windowWidth(), settings.windowHeight());
  setWindowTitle(QString::fromStdString(settings.title()));
  if (settings.maximizable())
    setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint);

  const bool footerShown = m_package.trailer.customTextEnabled() || settings.builderLink();
  m_footer->setVisible(footerShown);
  onSize(m_client->width(), m_client->height());

  buildMenuBar();
  return true;
}

int CQuillstepDlg::exec() {
  if (!initDialog()) return result();
  return QDialog::exec();
}

void CQuillstepDlg::endWithError(const char* text) {
  platform::showMessage(QString::fromUtf8(text), QString::fromUtf8(kErrorCaption),
                        platform::PromptIcon::Stop);
  done(0);
}

void CQuillstepDlg::done(int r) {
  m_ended = true;
  QDialog::done(r);
}

// Escape and the window's close box end the run as Cancel.
void CQuillstepDlg::reject() {
  done(kResultCancel);
}

void CQuillstepDlg::closeEvent(QCloseEvent* event) {
  event->accept();
  done(kResultCancel);
}

void CQuillstepDlg::onExit() {
  done(0);
}

void CQuillstepDlg::onSize(int cx, int cy) {
  m_view->setGeometry(0, 0, cx, cy);
  const FooterPlacement p = footerPlacement(cx, cy, m_package.trailer.customTextEnabled(),
                                            m_package.settings.builderLink());
  m_footer->resize(std::max(0, p.width), p.height);
  m_footer->move(p.x, p.y);
  m_footer->raise();
}

void CQuillstepDlg::buildMenuBar() {
  delete m_menuBar;
  m_menuBar = new QMenuBar(this);
  for (const MenuPopup& popup :
       mainMenuBar(m_package.settings.simpleMode(), m_package.settings.builderMenuItem())) {
    QMenu* menu = m_menuBar->addMenu(QString::fromStdString(popup.title));
    for (const MenuItem& item : popup.items) {
      QAction* action = menu->addAction(QString::fromStdString(item.text));
      action->setData(item.command);
      if (item.command == command::kExit)
        connect(action, &QAction::triggered, this, &CQuillstepDlg::onExit);
    }
  }
  layout()->setMenuBar(m_menuBar);
}

}  // namespace quillstep
