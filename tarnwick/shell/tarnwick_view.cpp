#include "tarnwick/shell/tarnwick_view.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>

#include "deployment_config.h"
#include "platform/os/name_text.h"
#include "platform/qt/browser_bridge.h"
#include "platform/qt/external_open.h"
#include "platform/qt/native_path.h"
#include "platform/qt/process_start.h"
#include "platform/qt/prompts.h"
#include "tarnwick/package/extraction.h"
#include "tarnwick/viewer/launch_dispatch.h"

namespace tarnwick {

CTarnwickView::CTarnwickView(const ViewerContext& context, QWidget* parent)
    : QWebEngineView(parent),
      m_context(context),
      // The viewer maps no clicks: its pages carry no host script.
      m_bridge(new platform::BrowserBridge(this, platform::BrowserBridge::Clicks::NotReported)) {
  setContextMenuPolicy(Qt::NoContextMenu);
  m_bridge->page()->setNavigationHook(
      [this](const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame) {
        // Escaped as the page wrote it, so names keep their bytes.
        const QString address = QString::fromLatin1(url.toEncoded());
        if (std::holds_alternative<LetBrowserNavigate>(actionFor(address))) return true;
        // Forms, programs and PDF files are the reader's to ask for, once a
        // click or key. The ebook's own page may ask in any way (a link, a
        // button's script, a form); a frame, or a page from the web, only
        // with the link the reader clicked, so a script there that sends
        // itself to such an address gets nothing. The dialogs and programs
        // wait until the browser has its answer.
        const auto dispatchLater = [this, address] {
          QTimer::singleShot(0, this, [this, address] { dispatch(address); });
        };
        platform::BrowserPage* page = m_bridge->page();
        if (isMainFrame && this->url().isLocalFile()) {
          if (page->takeUserAction()) dispatchLater();
        } else if (type == QWebEnginePage::NavigationTypeLinkClicked) {
          page->whenUserAskedFor(url, dispatchLater);
        }
        return false;
      });
  qApp->installEventFilter(this);
}

CTarnwickView::~CTarnwickView() {
  qApp->removeEventFilter(this);
}

void CTarnwickView::onHome() {
  m_bridge->navigate(m_context.startPage);
}
void CTarnwickView::onBack() {
  back();
}
void CTarnwickView::onForward() {
  forward();
}

void CTarnwickView::onPrint() {
  // The engine prints no header or footer text of its own.
  m_printer.print([this](bool ok) { emit printDone(ok); });
}

bool CTarnwickView::insideView(QObject* object) const {
  for (QObject* o = object; o; o = o->parent())
    if (o == this) return true;
  return false;
}

bool CTarnwickView::eventFilter(QObject* watched, QEvent* event) {
  if (!insideView(watched)) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      return static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
    case QEvent::ContextMenu:
      return true;
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
      if (m_context.software) return false;
      if (event->type() == QEvent::KeyPress &&
          static_cast<QKeyEvent*>(event)->key() == Qt::Key_Control)
        m_ctrlHeld = true;
      return m_ctrlHeld;
    case QEvent::KeyRelease:
      if (!m_context.software && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Control)
        m_ctrlHeld = false;
      return false;
    default:
      return false;
  }
}

void CTarnwickView::showError(const QString& text) {
  platform::showMessage(text, m_context.title, platform::PromptIcon::Stop, window());
}

NavigationAction CTarnwickView::actionFor(const QString& address) const {
  static const FileTable kNoTable;
  return dispatchNavigation(address.toLatin1().toStdString(), deployment::kFormLinkHost,
                            m_context.table ? *m_context.table : kNoTable);
}

void CTarnwickView::dispatch(const QString& address) {
  const NavigationAction action = actionFor(address);
  if (const auto* form = std::get_if<SaveFormAction>(&action)) {
    SaveForm(m_context.runFolder / form->formName, form->openAfterSaving);
  } else if (std::holds_alternative<NoFormSelected>(action)) {
    showError(QString::fromUtf8(kNoFormSelectedMessage));
  } else if (const auto* program = std::get_if<StartProgram>(&action)) {
    // Only a program on this machine is started, by its path; an address on
    // the web is never handed to the process starter. A failure is silent.
    const QUrl url(QString::fromUtf8(program->address.c_str()));
    if (url.isLocalFile()) platform::startDetachedProgram(url.toLocalFile());
  } else if (const auto* pdf = std::get_if<OpenPdf>(&action)) {
    platform::openExternally(QUrl(QString::fromUtf8(pdf->address.c_str())), this,
                             [this] { showError(QString::fromUtf8(kPdfReaderFailed)); });
  }
}

void CTarnwickView::SaveForm(const std::filesystem::path& source, bool openAfterSaving) {
  platform::FileRequest request;
  request.kind = platform::FileRequest::Kind::Save;
  request.title = QString::fromUtf8(kSaveFormTitle);
  request.filters = {{QStringLiteral("Spreadsheet Files (*.xls)"), QStringLiteral("*.xls")}};
  request.defaultExtension = QStringLiteral("xls");
  request.suggestedName =
      platform::qStringFromPathText(suggestedFormName(platform::pathText(source)));
  request.confirmOverwrite = true;
  request.owner = this;
  const std::optional<QString> target = platform::askForFile(request);
  if (!target) return;
  // The messages name paths, which are in the file system's encoding.
  auto showFailure = [this](const ViewerFailure& f) {
    showError(platform::qStringFromPathText(messageFor(f)));
  };
  auto bytes = ReadWholeFile(source);
  if (!bytes) return showFailure(bytes.failure());
  auto written = WriteWholeFile(platform::pathFromQString(*target), *bytes);
  if (!written) return showFailure(written.failure());
  if (openAfterSaving) {
    platform::openExternally(QUrl::fromLocalFile(*target), this,
                             [this] { showError(QString::fromUtf8(kSpreadsheetFailed)); });
  } else {
    platform::showMessage(QString::fromUtf8(kFormSaved), m_context.title,
                          platform::PromptIcon::Information, window());
  }
}

}  // namespace tarnwick
