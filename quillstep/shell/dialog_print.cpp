#include "quillstep/shell/dialog_print.h"

#include <QWebEngineView>

#include "platform/qt/browser_bridge.h"
#include "platform/qt/file_url.h"

namespace quillstep {

CDialogPrint::CDialogPrint(QWidget* owner)
    : m_view(new QWebEngineView(this)),
      m_browser(new platform::BrowserBridge(m_view, platform::BrowserBridge::Clicks::NotReported)),
      m_printer(m_view, owner) {
  setWindowTitle(QStringLiteral("Dialog"));
  // The engine lays out a page for printing at the view's size.
  resize(600, 400);
  m_view->resize(size());
  m_timer.setSingleShot(true);
  m_timer.setInterval(kPrintDelayMs);
  connect(&m_timer, &QTimer::timeout, this, &CDialogPrint::onTimer);
  connect(m_browser, &platform::BrowserBridge::documentComplete, this,
          &CDialogPrint::onDocumentComplete);
}

CDialogPrint::~CDialogPrint() = default;

void CDialogPrint::printFile(const std::filesystem::path& path) {
  m_printFile = path;
  m_timer.stop();
  if (m_printer.printing()) {
    m_loadAfterJob = true;
    return;
  }
  m_browser->navigate(platform::fileUrlOf(path));
}

void CDialogPrint::cancelWaiting() {
  m_timer.stop();
  m_loadAfterJob = false;
  m_printFile.clear();
}

void CDialogPrint::onDocumentComplete(const QUrl& url, bool ok) {
  if (!ok || m_printFile.empty() || !url.isLocalFile()) return;
  // The names as bytes: a file URL carries the path's own bytes escaped.
  const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  const QByteArray loaded = path.mid(path.lastIndexOf('/') + 1);
  const std::string wanted = m_printFile.filename().string();
  if (loaded.compare(QByteArrayView(wanted.data(), static_cast<qsizetype>(wanted.size())),
                     Qt::CaseInsensitive) == 0)
    m_timer.start();
}

void CDialogPrint::onTimer() {
  const bool started = m_printer.print([this](bool ok) {
    emit printDone(ok);
    loadWaitingRequest();
  });
  // A request that came while the print dialog was open waits for the job;
  // when the dialog was cancelled there is no job to wait for.
  if (!started && !m_printer.printing()) loadWaitingRequest();
}

void CDialogPrint::loadWaitingRequest() {
  if (!m_loadAfterJob) return;
  m_loadAfterJob = false;
  m_browser->navigate(platform::fileUrlOf(m_printFile));
}

}  // namespace quillstep
