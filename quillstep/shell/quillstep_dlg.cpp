#include "quillstep/shell/quillstep_dlg.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <chrono>
#include <map>
#include <memory>
#include <utility>

#include "platform/base/stop_request.h"
#include "platform/os/file_io.h"
#include "platform/os/freed_memory.h"
#include "platform/os/temp_folder.h"
#include "platform/qt/browser_bridge.h"
#include "platform/qt/code_page.h"
#include "platform/qt/external_open.h"
#include "platform/qt/file_url.h"
#include "platform/qt/native_path.h"
#include "platform/qt/process_start.h"
#include "platform/qt/prompts.h"
#include "platform/qt/settings_store.h"
#include "quillstep/output/data_file.h"
#include "quillstep/output/expansion.h"
#include "quillstep/output/file_outputs.h"
#include "quillstep/output/mail_request.h"
#include "quillstep/output/substitution.h"
#include "quillstep/output/temp_outputs.h"
#include "quillstep/package/package_loader.h"
#include "quillstep/shell/about_dialog.h"
#include "quillstep/shell/ad_dialog.h"
#include "quillstep/shell/dialog_print.h"
#include "quillstep/shell/referral_update.h"
#include "quillstep/window/main_window_layout.h"
#include "quillstep/window/messages.h"
#include "quillstep/wizard/event_map.h"
#include "quillstep/wizard/page_sources.h"
#include "quillstep/wizard/promotion_pages.h"

static void initQuillstepResources() {
  Q_INIT_RESOURCE(quillstep);
}

namespace quillstep {

namespace {
constexpr char kFooterFileName[] = "brd_custom.html";
// How long after the first page is ready the footer waits for it to complete.
constexpr std::chrono::milliseconds kFooterWait{1000};
// A run's folder in the temporary folder: this and six random characters.
constexpr char kRunFolderPrefix[] = "vlt_run-";
}  // namespace

// The dialog's client area below the menu bar; its size drives onSize, which
// lays out the page view and the footer strip.
class CQuillstepDlg::ClientArea : public QWidget {
 public:
  explicit ClientArea(CQuillstepDlg* dlg) : QWidget(dlg), m_dlg(dlg) {}

 protected:
  void resizeEvent(QResizeEvent*) override { m_dlg->onSize(width(), height()); }

 private:
  CQuillstepDlg* m_dlg;
};

CQuillstepDlg::CQuillstepDlg(std::filesystem::path exe, Deployment deployment, QWidget* parent)
    : QDialog(parent), m_exe(std::move(exe)), m_deployment(std::move(deployment)) {
  initQuillstepResources();
  m_icon = QIcon(QStringLiteral(":/quillstep/quillstep_icon.png"));
  // A caption and size of the program's own, until the package gives its own.
  setWindowTitle(QStringLiteral("Quillstep"));
  resize(480, 325);

  m_client = new ClientArea(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_client);

  m_view = new QWebEngineView(m_client);
  m_browser = new platform::BrowserBridge(m_view);
  // Steps change through Back and Next only: the engine's own history
  // (a mouse's back button) would show another step without the program
  // moving to it, so the next Next would skip a step and its required
  // questions. From a page one of the step's links opened, history still
  // leads back, and only as far as the step it came from.
  m_browser->page()->setNavigationHook(
      [this](const QUrl&, QWebEnginePage::NavigationType type, bool isMainFrame) {
        if (!isMainFrame || type != QWebEnginePage::NavigationTypeBackForward) return true;
        return m_currentStep < 0 ||
               m_view->url() != platform::fileUrlOf(stepPagePath(m_pages, m_currentStep));
      });
  m_footer = new QWebEngineView(m_client);
  // Its links open in the user's browser.
  m_footer->setPage(new platform::BrowserPage(m_footer));
  m_footer->setContextMenuPolicy(Qt::NoContextMenu);
  m_footer->hide();
}

CQuillstepDlg::~CQuillstepDlg() {
  // The referral fetch stops at once, while the advert download gets the
  // exit wait to refresh the cache; the referral's stop overlaps that wait.
  if (m_referral) m_referral->cancel();
  m_adUpdater.finish();
  // The run made this folder and alone writes in it; links inside are
  // removed, never followed.
  std::error_code ignored;
  if (!m_runFolder.empty()) std::filesystem::remove_all(m_runFolder, ignored);
}

bool CQuillstepDlg::initDialog() {
  if (m_initialised) return !m_ended;
  m_initialised = true;

  // The page event map. The view loads nothing before step 0: the window is
  // shown only after this sequence, and a failure ends the dialog unshown.
  mapPageEvents();
  watchStepPages();
  setWindowIcon(m_icon);

  if (!loadPackage(m_exe, m_package)) {
    endWithError(QString::fromUtf8(kDamagedExecutable));
    return false;
  }
  if (m_package.settings.adsEnabled() && m_package.settings.adAtStart()) showAdvert();
  // A request to stop that closed the advert ends the run there.
  if (platform::stopRequested()) {
    done(kResultCancel);
    return false;
  }
  if (!buildPages()) return false;

  applyWindowSettings();
  if (m_package.trailer.customTextEnabled() || m_package.settings.builderLink()) writeFooterPage();
  onSize(m_client->width(), m_client->height());
  buildMenuBar();
  deferUntilFirstPage();
  m_currentStep = -1;
  goNext();
  if (!m_package.settings.affiliateId().empty())
    m_referral = std::make_unique<ReferralUpdate>(m_deployment.updateHost);
  return true;
}

void CQuillstepDlg::watchStepPages() {
  // Fields are read and filled only in the step page on show: a web page that
  // a banner's link or frame brought into the view may declare the same ids,
  // and must never receive the answers.
  m_browser->setFieldDocuments([this](const QUrl& url) {
    return m_currentStep >= 0 && url.adjusted(QUrl::RemoveFragment) ==
                                     platform::fileUrlOf(stepPagePath(m_pages, m_currentStep));
  });
  // The answers go into a page as soon as its fields are there, not when its
  // last picture arrives: the user may be typing by then.
  connect(m_browser, &platform::BrowserBridge::documentReady, this,
          [this] { fillFieldsFromAnswers(); });
}

void CQuillstepDlg::applyWindowSettings() {
  const SettingsBlock& settings = m_package.settings;
  const QRect screen = QGuiApplication::primaryScreen()
                           ? QGuiApplication::primaryScreen()->availableGeometry()
                           : QRect(0, 0, settings.windowWidth(), settings.windowHeight());
  resize(boundedSide(settings.windowWidth(), screen.width()),
         boundedSide(settings.windowHeight(), screen.height()));
  setWindowTitle(platform::fromAnsi(settings.title()));
  if (settings.maximizable())
    setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint);
}

void CQuillstepDlg::deferUntilFirstPage() {
  // The footer strip is a web view of its own, whose page shares the step
  // pages' renderer: it loads once the first step's page is complete, rather
  // than slowing that page down, or a moment after the page is ready when a
  // picture from a slow server holds its completion up.
  if (m_package.trailer.customTextEnabled() || m_package.settings.builderLink()) {
    auto shown = std::make_shared<bool>(false);
    const auto showFooter = [this, shown] {
      if (std::exchange(*shown, true)) return;
      m_footer->load(platform::fileUrlOf(m_runFolder / kFooterFileName));
      m_footer->show();
    };
    connect(m_browser, &platform::BrowserBridge::documentComplete, m_footer, showFooter,
            Qt::SingleShotConnection);
    connect(
        m_browser, &platform::BrowserBridge::documentReady, m_footer,
        [this, showFooter] { QTimer::singleShot(kFooterWait, m_footer, showFooter); },
        Qt::SingleShotConnection);
  }
  // The print window stays hidden and loads nothing until the first print;
  // it comes once the first page is complete, so its engine objects do not
  // compete with that page.
  connect(
      m_browser, &platform::BrowserBridge::documentComplete, this,
      [this] {
        if (!m_printHelper) m_printHelper = std::make_unique<CDialogPrint>(this);
        // What reading the package and building the pages took is free now.
        platform::releaseFreedMemory();
      },
      Qt::SingleShotConnection);
}

bool CQuillstepDlg::buildPages() {
  auto temp = platform::userTempFolder();
  if (!temp) {
    // (The advert at start-up, which needs the folder too, was passed over.)
    endWithError(QString::fromUtf8(kTempFolderUnusable)
                     .arg(platform::qStringFromPathText(temp.failure().detail)));
    return false;
  }
  m_temp = *temp;
  const std::optional<std::filesystem::path> runFolder =
      platform::makeUniqueFolder(m_temp, kRunFolderPrefix);
  if (!runFolder) {
    endWithError(QString::fromUtf8(kPagesNotCreated));
    return false;
  }
  m_runFolder = *runFolder;
  m_pages = pageFolderFor(m_exe, m_runFolder);
  const bool simple = m_package.settings.simpleMode();
  auto sources = readPageSources(m_exe, m_package.header, simple);
  if (!sources) {
    endWithError(QString::fromUtf8(kPagesNotCreated));
    return false;
  }
  m_pageCount = simple ? buildSimplePages(m_pages, sources->recipeText, m_package.settings)
                       : buildFieldPages(m_pages, *sources, m_package.settings, m_answers);
  return true;
}

void CQuillstepDlg::mapPageEvents() {
  for (const EventMapEntry& entry : kEventMap) {
    const QString id =
        QString::fromLatin1(entry.id.data(), static_cast<qsizetype>(entry.id.size()));
    switch (entry.command) {
      case PageCommand::Ok:
        m_browser->onClick(id, [this] { done(kResultOk); });
        break;
      case PageCommand::Cancel:
        m_browser->onClick(id, [this] { done(kResultCancel); });
        break;
      case PageCommand::Next:
        m_browser->onClickAsync(id, [this](Done d) { onNextClicked(std::move(d)); });
        break;
      case PageCommand::Back:
        m_browser->onClickAsync(id, [this](Done d) { onBackClicked(std::move(d)); });
        break;
      case PageCommand::Output: {
        const OutputButton& button = kOutputButtons[static_cast<std::size_t>(entry.slot)];
        const bool multipage = button.multipage;
        std::function<void()> handler;
        switch (button.kind) {
          case OutputKind::Html:
          case OutputKind::Text:
            handler = [this, html = button.kind == OutputKind::Html, multipage] {
              saveOutput(html, multipage);
            };
            break;
          case OutputKind::Clipboard:
            handler = [this] { copyToClipboard(); };
            break;
          case OutputKind::Print:
            handler = [this, multipage] { print(multipage); };
            break;
          case OutputKind::Mail:
            handler = [this, multipage] { multipage ? mailPages() : mailBody(); };
            break;
        }
        // Whatever an output needs more memory than there is for, the run
        // and its answers go on.
        m_browser->onClick(id, [this, handler = std::move(handler)] { runGuarded(handler); });
        break;
      }
      case PageCommand::Preview: {
        const bool multipage = kOutputButtons[static_cast<std::size_t>(entry.slot)].multipage;
        m_browser->onClick(id, [this, multipage] { runGuarded([&] { preview(multipage); }); });
        break;
      }
    }
  }
}

int CQuillstepDlg::exec() {
  if (!initDialog()) return result();
  return QDialog::exec();
}

void CQuillstepDlg::endWithError(const QString& text) {
  platform::showMessage(text, QString::fromUtf8(kErrorCaption), platform::PromptIcon::Stop, this);
  done(0);
}

void CQuillstepDlg::done(int r) {
  m_ended = true;
  // A print on its way to its dialog would bring the dialog up over
  // whatever follows the window (the exit advert), for a letter the user
  // has left.
  if (m_printHelper) m_printHelper->cancelWaiting();
  QDialog::done(r);
}

// Escape and the window's close box end the run as Cancel.
void CQuillstepDlg::reject() {
  done(kResultCancel);
}

void CQuillstepDlg::closeEvent(QCloseEvent* event) {
  event->accept();
  if (m_package.settings.adsEnabled() && m_package.settings.adAtClose()) {
    hide();
    showAdvert();
  }
  done(kResultCancel);
}

void CQuillstepDlg::onExit() {
  done(0);
  // File > Exit shows the advert when the package shows one at start-up.
  if (m_package.settings.adsEnabled() && m_package.settings.adAtStart()) showAdvert();
}

void CQuillstepDlg::showAdvert() {
  // A program asked to stop shows nothing more, and waits for no one.
  if (platform::stopRequested()) return;
  auto temp = platform::userTempFolder();
  if (!temp) return;
  if (!m_advert) m_advert = std::make_unique<CAdDialog>(m_adUpdater);
  m_advert->setPackage(m_exe, m_package.header, *temp, this);
  // No caption is drawn; the name is for its taskbar entry.
  m_advert->setWindowTitle(platform::fromAnsi(m_package.settings.title()));
  m_advert->exec();
}

void CQuillstepDlg::showAbout() {
  const AboutTexts about{m_package.settings.title(), m_package.about.authorName(),
                         m_package.about.description(), m_package.about.linkText(),
                         m_package.about.linkUrl()};
  // The menu comes after the pages, which found the temporary folder.
  CAboutDialog dialog(about, m_runFolder, this);
  dialog.exec();
}

std::string CQuillstepDlg::builderLinkUrl() {
  const std::string affiliateId = m_package.settings.affiliateId();
  if (affiliateId.empty()) return m_deployment.builderSiteUrl;
  platform::SettingsStore store(QString::fromLatin1(kReferralOrganisation),
                                QString::fromLatin1(kReferralApplication));
  if (!store.writable()) {
    platform::showMessage(QString::fromUtf8(kRegistryKeyFailed), QString::fromUtf8(kErrorCaption),
                          platform::PromptIcon::Exclamation, this);
    return m_deployment.builderSiteUrl;
  }
  const QString stored = store.readString({}, QString::fromLatin1(kReferralKey));
  return quillstep::builderLinkUrl(m_deployment.builderSiteUrl, affiliateId,
                                   stored.toLatin1().toStdString());
}

void CQuillstepDlg::openBuilderLink() {
  openOrSay(QUrl::fromEncoded(QByteArray::fromStdString(builderLinkUrl())));
}

void CQuillstepDlg::openOrSay(const QUrl& url) {
  const QString shown = url.isLocalFile() ? url.toLocalFile() : url.toString();
  platform::openExternally(url, this, [this, shown] {
    // Nothing is said to a window that has gone.
    if (m_ended) return;
    platform::showMessage(QString::fromUtf8(kOpenFailed).arg(shown),
                          QString::fromUtf8(kPromptCaption), platform::PromptIcon::Stop, this);
  });
}

void CQuillstepDlg::writeFooterPage() {
  FooterTexts footer;
  footer.customTextEnabled = m_package.trailer.customTextEnabled();
  footer.customText = m_package.trailer.customText();
  footer.builderLink = m_package.settings.builderLink();
  if (footer.builderLink) footer.builderUrl = builderLinkUrl();
  footer.builderSiteName = m_deployment.builderSiteName;
  footer.windowWidth = m_package.settings.windowWidth();
  // A footer that cannot be written shows the engine's error page.
  platform::writeWholeFile(m_runFolder / kFooterFileName, footerPageText(footer));
}

void CQuillstepDlg::onNew(Done done) {
  clearAnswers(m_answers);
  fillFieldsFromAnswers(std::move(done));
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
  // What each command does. The File commands that read or fill the page wait
  // for its pending clicks, such as a Next.
  const auto afterClicks = [this](void (CQuillstepDlg::*run)(Done)) {
    return [this, run] { m_browser->post([this, run](Done d) { (this->*run)(d); }); };
  };
  const std::map<int, std::function<void()>> commands = {
      {command::kNew, afterClicks(&CQuillstepDlg::onNew)},
      {command::kOpen, afterClicks(&CQuillstepDlg::onOpen)},
      {command::kSaveAs, afterClicks(&CQuillstepDlg::onSaveAs)},
      {command::kExit, [this] { onExit(); }},
      {command::kAbout, [this] { showAbout(); }},
      {command::kBuilderLink, [this] { openBuilderLink(); }},
  };
  for (const MenuPopup& popup :
       mainMenuBar(m_package.settings.simpleMode(), m_package.settings.builderMenuItem())) {
    QMenu* menu = m_menuBar->addMenu(QString::fromStdString(popup.title));
    for (const MenuItem& item : popup.items) {
      QAction* action = menu->addAction(QString::fromStdString(item.text));
      action->setData(item.command);
      if (auto it = commands.find(item.command); it != commands.end())
        connect(action, &QAction::triggered, this, it->second);
    }
  }
  layout()->setMenuBar(m_menuBar);
}

void CQuillstepDlg::showStep(int step) {
  m_currentStep = step;
  // The pages are written in the program's code page.
  m_browser->navigateInCharset(platform::fileUrlOf(stepPagePath(m_pages, step)),
                               QString::fromStdString(platform::CodePage::ansi().name()));
}

void CQuillstepDlg::goNext() {
  if (auto step = stepAfterNext(m_currentStep, m_pageCount)) showStep(*step);
}

void CQuillstepDlg::goBack() {
  if (auto step = stepAfterBack(m_currentStep)) showStep(*step);
}

void CQuillstepDlg::throughFields(
    std::function<std::vector<platform::ElementChange>(const platform::PageSnapshot&)> decide,
    std::function<void(bool read)> then) {
  m_browser->snapshot(QString::fromLatin1(kFieldIdPrefix),
                      [this, decide = std::move(decide),
                       then = std::move(then)](std::optional<platform::PageSnapshot> page) {
                        if (!page) return then(false);
                        m_browser->apply(decide(*page), [then] { then(true); });
                      });
}

void CQuillstepDlg::onNextClicked(Done done) {
  auto allFilled = std::make_shared<bool>(false);
  throughFields(
      [this, allFilled](const platform::PageSnapshot& page) {
        CollectResult r = collectAnswers(m_answers, page, true);
        *allFilled = r.allRequiredFilled;
        return r.classChanges;
      },
      [this, allFilled, done](bool read) {
        if (read && *allFilled) {
          goNext();
        } else if (read) {
          platform::showMessage(QString::fromUtf8(kRequiredFieldsMissing),
                                QString::fromUtf8(kPromptCaption),
                                platform::PromptIcon::Exclamation, this);
        }
        done();
      });
}

void CQuillstepDlg::onBackClicked(Done done) {
  throughFields(
      [this](const platform::PageSnapshot& page) {
        return collectAnswers(m_answers, page, false).classChanges;
      },
      [this, done](bool read) {
        if (read) goBack();
        done();
      });
}

void CQuillstepDlg::fillFieldsFromAnswers(Done done) {
  throughFields(
      [this](const platform::PageSnapshot& page) {
        return quillstep::fillFieldsFromAnswers(m_answers, page);
      },
      [done](bool) {
        if (done) done();
      });
}

void CQuillstepDlg::saveOutput(bool html, bool multipage) {
  platform::FileRequest request;
  request.kind = platform::FileRequest::Kind::Save;
  request.filters = {
      html ? qMakePair(QStringLiteral("HTML Files (*.html)"), QStringLiteral("*.html"))
           : qMakePair(QStringLiteral("Text Files (*.txt)"), QStringLiteral("*.txt")),
      qMakePair(QStringLiteral("All files (*.*)"), QStringLiteral("*.*"))};
  request.defaultExtension = html ? QStringLiteral("html") : QStringLiteral("txt");
  request.confirmOverwrite = true;
  request.owner = this;
  const std::optional<QString> path = platform::askForFile(request);
  if (!path) return;
  const std::filesystem::path target = platform::pathFromQString(*path);
  if (multipage) {
    const WrittenPages written = writeMultipagePages(m_exe, m_package.header, m_answers, target);
    if (written.failed)
      reportFailedSave(written.failed->file, written.failed->error);
    else
      reportSkippedCompanions(target, written.skippedCompanions);
    return;
  }
  std::vector<std::string> skipped;
  if (auto saved = writeSingleOutput(m_exe, m_package.header, m_answers, target, &skipped); !saved)
    reportFailedSave(target, saved.code());
  else
    reportSkippedCompanions(target, skipped);
}

void CQuillstepDlg::reportSkippedCompanions(const std::filesystem::path& target,
                                            const std::vector<std::string>& skipped) {
  if (skipped.empty()) return;
  QStringList names;
  for (std::size_t i = 0; i < skipped.size() && i < kCompanionsListed; ++i)
    names << platform::fromAnsi(skipped[i]).replace('\\', '/');  // as the system writes them
  if (skipped.size() > kCompanionsListed)
    names << QStringLiteral("(%1 more)").arg(skipped.size() - kCompanionsListed);
  platform::showMessage(QString::fromUtf8(kCompanionsNotSaved)
                            .arg(platform::qStringFromPath(target), names.join('\n')),
                        QString::fromUtf8(kPromptCaption), platform::PromptIcon::Exclamation, this);
}

void CQuillstepDlg::reportFailedSave(const std::filesystem::path& file,
                                     const std::error_code& error) {
  platform::showMessage(
      QString::fromUtf8(kFileNotSaved)
          .arg(platform::qStringFromPath(file), QString::fromLocal8Bit(error.message())),
      QString::fromUtf8(kPromptCaption), platform::PromptIcon::Stop, this);
}

void CQuillstepDlg::copyToClipboard() {
  const std::optional<std::string> expanded = expandForClipboard(
      readRecipeText(m_exe, m_package.header), m_answers, m_package.settings.outputButtons());
  if (!expanded) return reportTooLarge();
  const QString text = platform::fromAnsi(*expanded);
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText(text);
  // Another program may hold the clipboard; then there is nothing to report.
  if (clipboard->text() != text) return;
  platform::showMessage(QString::fromUtf8(kClipboardDone), QString::fromUtf8(kClipboardCaption),
                        platform::PromptIcon::Information, this);
}

void CQuillstepDlg::preview(bool multipage) {
  if (auto file = writePreview(m_exe, m_package.header, m_answers, m_temp, multipage))
    openOrSay(platform::fileUrlOf(*file));
  else
    reportOutputNotMade();
}

void CQuillstepDlg::print(bool multipage) {
  if (!m_printHelper) m_printHelper = std::make_unique<CDialogPrint>(this);
  if (auto file = writePrint(m_exe, m_package.header, m_answers, m_temp, multipage))
    m_printHelper->printFile(*file);
  else
    reportOutputNotMade();
}

void CQuillstepDlg::mailBody() {
  const std::optional<std::string> expanded =
      expandForMailBody(readRecipeText(m_exe, m_package.header), m_answers);
  if (!expanded) return reportTooLarge();
  const std::string body = platform::fromAnsi(*expanded).toStdString();
  MailRequest request = bodyMail(body, outputFolder(m_temp) / std::filesystem::path(kMailBodyName));
  // A body file that cannot be written is not attached in its stale form.
  if (request.bodyFileText &&
      !platform::writeWholeFile(request.arguments.back(), *request.bodyFileText))
    request.arguments.clear();
  startMail(std::move(request.arguments));
}

void CQuillstepDlg::mailPages() {
  // The pages come first, so they are there even without a mail program.
  const std::vector<std::filesystem::path> pages =
      writeMailPages(m_exe, m_package.header, m_answers, m_temp);
  std::vector<std::string> arguments;
  if (!pages.empty()) arguments = attachmentMail(pages).arguments;
  startMail(std::move(arguments));
}

void CQuillstepDlg::startMail(std::vector<std::string> arguments) {
  const auto noMailProgram = [this] {
    if (m_ended) return;  // nothing is said to a window that has gone
    platform::showMessage(QString::fromUtf8(kNoMailProgram), QString::fromUtf8(kPromptCaption),
                          platform::PromptIcon::Stop, this);
  };
  const QString program = QStringLiteral("xdg-email");
  // Nothing to send (its files could not be written, or the text would be
  // too large): a missing mail program comes first, else the output.
  if (arguments.empty()) {
    if (QStandardPaths::findExecutable(program).isEmpty())
      noMailProgram();
    else
      reportOutputNotMade();
    return;
  }
  QStringList list;
  for (const std::string& a : arguments)
    list << platform::qStringFromPathText(a);
  // Looked up at every click: a mail program installed meanwhile is found.
  // It ends once the mail client has the message, or has failed to.
  platform::runHelper(program, list, this, [noMailProgram](bool ok) {
    if (!ok) noMailProgram();
  });
}

namespace {

platform::FileRequest dataFileRequest(platform::FileRequest::Kind kind, QWidget* owner) {
  platform::FileRequest request;
  request.kind = kind;
  request.filters = {qMakePair(QStringLiteral("Data file (*.dff)"), QStringLiteral("*.dff")),
                     qMakePair(QStringLiteral("All files (*.*)"), QStringLiteral("*.*"))};
  request.defaultExtension = QStringLiteral("dff");
  request.confirmOverwrite = kind == platform::FileRequest::Kind::Save;
  request.owner = owner;
  return request;
}

}  // namespace

void CQuillstepDlg::onSaveAs(Done done) {
  // The shown page's fields count, and none is marked (a field a refused Next
  // marked and now filled is cleared); a page on its way out has nothing
  // newer than the answers.
  throughFields(
      [this](const platform::PageSnapshot& page) {
        return collectAnswers(m_answers, page, false).classChanges;
      },
      [this, done](bool) {
        const std::optional<QString> path =
            platform::askForFile(dataFileRequest(platform::FileRequest::Kind::Save, this));
        // A failed save keeps any earlier file, and says so.
        if (path) {
          const std::filesystem::path file = platform::pathFromQString(*path);
          runGuarded([&] {
            if (auto saved = saveAnswers(m_answers, file); !saved)
              reportFailedSave(file, saved.code());
          });
        }
        done();
      });
}

void CQuillstepDlg::onOpen(Done done) {
  const std::optional<QString> path =
      platform::askForFile(dataFileRequest(platform::FileRequest::Kind::Open, this));
  if (!path) return done();
  // The store is filled aside and taken only when whole, so a file that
  // fails (unreadable, too large, or more than memory holds) leaves the
  // answers as they were.
  bool loaded = false;
  runGuarded([&] {
    DataFileStore store;
    // A file that cannot be read is passed over in silence, as a cancel is;
    // one too large to be a file of answers is worth a word.
    if (auto read = store.load(platform::pathFromQString(*path)); !read) {
      if (read.code() == DataFileStore::LoadError::TooLarge)
        platform::showMessage(QString::fromUtf8(kDataFileTooLarge).arg(*path),
                              QString::fromUtf8(kPromptCaption), platform::PromptIcon::Stop, this);
      return;
    }
    std::move(store).applyTo(m_answers);
    loaded = true;
  });
  if (!loaded) return done();
  fillFieldsFromAnswers(done);
}

void CQuillstepDlg::runGuarded(const std::function<void()>& command) {
  try {
    command();
  } catch (const std::bad_alloc&) {
    platform::showMessage(QString::fromUtf8(kOutOfMemory), QString::fromUtf8(kPromptCaption),
                          platform::PromptIcon::Stop, this);
  }
}

void CQuillstepDlg::reportOutputNotMade() {
  platform::showMessage(QString::fromUtf8(kOutputNotMade).arg(kMaxExpandedBytes >> 20),
                        QString::fromUtf8(kPromptCaption), platform::PromptIcon::Stop, this);
}

void CQuillstepDlg::reportTooLarge() {
  platform::showMessage(QString::fromUtf8(kOutputTooLarge).arg(kMaxExpandedBytes >> 20),
                        QString::fromUtf8(kPromptCaption), platform::PromptIcon::Stop, this);
}

}  // namespace quillstep
