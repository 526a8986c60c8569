#include "tarnwick/shell/tarnwick_view.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPrinter>
#include <QTimer>
#include <QUrl>

#include "deployment_config.h"
#include "platform/qt/browser_bridge.h"
#include "platform/qt/external_open.h"
#include "platform/qt/process_start.h"
#include "platform/qt/prompts.h"
#include "tarnwick/package/extraction.h"
#include "tarnwick/shell/launch_dispatch.h"

namespace tarnwick {

CTarnwickView::CTarnwickView(const ViewerContext& context, QWidget* parent)
    : QWebEngineView(parent),
      context_(context),
      // The viewer maps no clicks: its pages carry no host script.
      bridge_(new platform::BrowserBridge(this, platform::BrowserBridge::Clicks::NotReported)) {
  setContextMenuPolicy(Qt::NoContextMenu);
  bridge_->page()->setNavigationHook([this](const QUrl& url, QWebEnginePage::NavigationType, bool) {
    const QString address = url.toString();
    if (std::holds_alternative<LetBrowserNavigate>(actionFor(address)))
      return true;
    // The dialogs and programs wait until the browser has its answer.
    QTimer::singleShot(0, this, [this, address] { dispatch(address); });
    return false;
  });
  qApp->installEventFilter(this);
}

CTarnwickView::~CTarnwickView() {
  qApp->removeEventFilter(this);
}

void CTarnwickView::onHome() {
  bridge_->navigate(context_.startPage);
}
void CTarnwickView::onBack() {
  back();
}
void CTarnwickView::onForward() {
  forward();
}

void CTarnwickView::onPrint() {
  if (printer_) return;  // one job at a time
  printer_ = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
  if (!platform::prompts().setUpPrinter(*printer_)) {
    printer_.reset();
    return;
  }
  // The engine prints no header or footer text of its own.
  connect(
      this, &QWebEngineView::printFinished, this,
      [this](bool ok) {
        printer_.reset();
        emit printDone(ok);
      },
      Qt::SingleShotConnection);
  print(printer_.get());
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
      if (context_.software) return false;
      if (event->type() == QEvent::KeyPress &&
          static_cast<QKeyEvent*>(event)->key() == Qt::Key_Control)
        ctrlHeld_ = true;
      return ctrlHeld_;
    case QEvent::KeyRelease:
      if (!context_.software && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Control)
        ctrlHeld_ = false;
      return false;
    default:
      return false;
  }
}

void CTarnwickView::showError(const QString& text) {
  platform::showMessage(text, context_.title, platform::PromptIcon::Stop, window());
}

NavigationAction CTarnwickView::actionFor(const QString& address) const {
  static const FileTable kNoTable;
  return dispatchNavigation(address.toStdString(), deployment::kFormLinkHost,
                            context_.table ? *context_.table : kNoTable);
}

void CTarnwickView::dispatch(const QString& address) {
  const NavigationAction action = actionFor(address);
  if (const auto* form = std::get_if<SaveFormAction>(&action)) {
    saveForm(context_.tempFolder + '/' + QFile::decodeName(form->formName.c_str()),
             form->openAfterSaving);
  } else if (std::holds_alternative<NoFormSelected>(action)) {
    showError(QString::fromUtf8(kNoFormSelectedMessage));
  } else if (const auto* program = std::get_if<StartProgram>(&action)) {
    // Only a program on this machine is started, by its path; an address on
    // the web is never handed to the process starter. A failure is silent.
    const QUrl url(QString::fromUtf8(program->address.c_str()));
    if (url.isLocalFile()) platform::startDetachedProgram(url.toLocalFile());
  } else if (const auto* pdf = std::get_if<OpenPdf>(&action)) {
    if (!platform::openExternally(QUrl(QString::fromUtf8(pdf->address.c_str()))))
      showError(QString::fromUtf8(kPdfReaderFailed));
  }
}

void CTarnwickView::saveForm(const QString& source, bool openAfterSaving) {
  platform::FileRequest request;
  request.kind = platform::FileRequest::Kind::Save;
  request.title = QString::fromUtf8(kSaveFormTitle);
  request.filters = {{QStringLiteral("Spreadsheet Files (*.xls)"), QStringLiteral("*.xls")}};
  request.defaultExtension = QStringLiteral("xls");
  request.suggestedName =
      QFile::decodeName(suggestedFormName(QFile::encodeName(source).toStdString()).c_str());
  request.confirmOverwrite = true;
  request.owner = this;
  const std::optional<QString> target = platform::askForFile(request);
  if (!target) return;
  // The messages name paths, which are in the file system's encoding.
  const Report report = [this](const std::string& m) { showError(QFile::decodeName(m.c_str())); };
  auto bytes = ReadWholeFile(QFile::encodeName(source).toStdString(), report);
  if (!bytes) return;
  if (!WriteWholeFile(QFile::encodeName(*target).toStdString(), *bytes, report)) return;
  if (openAfterSaving) {
    if (!platform::openExternally(QUrl::fromLocalFile(*target)))
      showError(QString::fromUtf8(kSpreadsheetFailed));
  } else {
    platform::showMessage(QString::fromUtf8(kFormSaved), context_.title,
                          platform::PromptIcon::Information, window());
  }
}

}  // namespace tarnwick
