#include "quillstep/shell/ad_dialog.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "platform/os/file_io.h"
#include "platform/qt/browser_bridge.h"
#include "platform/qt/external_open.h"
#include "platform/qt/file_url.h"
#include "platform/qt/local_file_guard.h"
#include "platform/qt/prompts.h"
#include "quillstep/advert/ad_extraction.h"
#include "quillstep/advert/ad_update.h"
#include "quillstep/shell/ad_updater.h"
#include "quillstep/window/dialog_units.h"
#include "quillstep/window/main_window_layout.h"
#include "quillstep/window/messages.h"

namespace quillstep {

CAdDialog::CAdDialog(AdUpdater& updater)
    : QDialog(nullptr, Qt::Window | Qt::FramelessWindowHint),
      m_updater(updater),
      m_close(new QPushButton(QStringLiteral("Close"), this)),
      // The advert may show pages from the web, and cached ones that came
      // from it: a profile of their own keeps them out of the renderer that
      // the program's own pages share.
      m_profile(new QWebEngineProfile(this)) {
  m_close->setDefault(true);
  connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
}

CAdDialog::~CAdDialog() {
  // A page goes before its profile.
  delete m_browser;
}

void CAdDialog::setPackage(const std::filesystem::path& exe, const PackageHeader& header,
                           const std::filesystem::path& temp, QWidget* owner) {
  m_exe = exe;
  m_packageHeader = header;
  m_temp = temp;
  m_owner = owner;
  // Downloaded pages read local files from the advert's own folders only.
  delete m_guard;
  m_guard = new platform::LocalFileGuard({cacheFolderOf(exe), temp / kAdvertFolderName}, this);
}

int CAdDialog::exec() {
  if (!onInitDialog()) return 1;
  return QDialog::exec();
}

void CAdDialog::done(int r) {
  QDialog::done(r);
  // Destroying the view ends its page at once, without the page's own
  // unload handlers getting a say.
  delete m_browser;
  m_browser = nullptr;
}

void CAdDialog::createView() {
  delete m_browser;
  m_browser = new QWebEngineView(this);
  // The page may have come from the web: the new windows it asks for go to
  // the user's browser only for web and mail addresses.
  auto* page =
      new platform::BrowserPage(m_browser, platform::BrowserPage::NewWindows::WebOnly, m_profile);
  page->setUrlRequestInterceptor(m_guard);
  m_browser->setPage(page);
  m_browser->setContextMenuPolicy(Qt::NoContextMenu);
  m_browser->show();
}

bool CAdDialog::onInitDialog() {
  auto advert = extractAdData(m_exe, m_packageHeader, m_temp);
  if (!advert) {
    platform::showMessage(QString::fromUtf8(kAdDataExtractionError),
                          QString::fromUtf8(kErrorCaption), platform::PromptIcon::Stop, m_owner);
    return false;
  }
  m_adHead = advert->head;
  m_startPagePath = advert->startPage.value_or(std::filesystem::path());
  m_shownPage.reset();
  const std::filesystem::path cache = cacheFolderOf(m_exe);
  if (m_adHead.onlineUpdate) {
    if (auto cached = findCachedAdPage(cache, m_adHead.onlineUrl)) {
      m_cachedPagePath = *cached;
      m_shownPage = *cached;
    }
  }
  if (!m_shownPage && advert->startPage) m_shownPage = *advert->startPage;
  // Without a page to show, the window shows an empty one.
  createView();
  m_browser->load(m_shownPage ? platform::fileUrlOf(*m_shownPage)
                              : QUrl(QStringLiteral("about:blank")));

  // The download is for the next opening; without online updates there is
  // nothing to fetch.
  if (m_adHead.onlineUpdate) m_updater.start(m_adHead.onlineUrl, {cache, m_temp, m_exe.filename()});

  placeWindow(m_adHead.panelWidth, m_adHead.panelHeight);
  m_close->setFocus();
  return true;
}

void CAdDialog::placeWindow(int panelWidth, int panelHeight) {
  // The panel, its frame and the Close band stay on the screen.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect available = screen->availableGeometry();
    panelWidth = boundedSide(panelWidth, available.width() - 2);
    panelHeight = boundedSide(panelHeight, available.height() - 30);
  }
  const AdWindowLayout l = adWindowLayout(panelWidth, panelHeight);
  setFixedSize(std::max(l.width, 0), std::max(l.height, 0));
  m_browser->setGeometry(l.browser.x, l.browser.y, std::max(l.browser.width, 0),
                         std::max(l.browser.height, 0));
  m_close->setGeometry(l.closeButton.x, l.closeButton.y, l.closeButton.width, l.closeButton.height);
  QRect area;
  if (m_owner && m_owner->isVisible())
    area = m_owner->frameGeometry();
  else if (QScreen* screen = QGuiApplication::primaryScreen())
    area = screen->availableGeometry();
  move(area.center() - QPoint(width() / 2, height() / 2));
}

void CAdDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.setPen(QPen(Qt::black, 2));
  const int right = width();
  const int bottom = height();
  painter.drawPolyline(QPolygon(
      {QPoint(0, 0), QPoint(right, 0), QPoint(right, bottom), QPoint(0, bottom), QPoint(0, 0)}));
}

}  // namespace quillstep
