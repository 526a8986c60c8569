#include "tarnwick/shell/tarnwick_app.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <ctime>

#include "deployment_config.h"
#include "platform/base/temp_folder.h"
#include "platform/qt/browser_bridge.h"
#include "platform/qt/code_page.h"
#include "platform/qt/prompts.h"
#include "platform/qt/settings_store.h"
#include "tarnwick/package/extraction.h"
#include "tarnwick/shell/main_frame.h"
#include "tarnwick/shell/terms.h"

namespace tarnwick {

namespace {
constexpr char kSettingsOrganisation[] = "Vellumkeep";
}

CTarnwickApp::CTarnwickApp(ViewerSource source) : source_(std::move(source)) {
  table_ = readFileTable(source_.records.files);
  context_.title = QStringLiteral("Ebook");  // the application's default title
}

CTarnwickApp::~CTarnwickApp() = default;

void CTarnwickApp::showError(const std::string& text) const {
  platform::showMessage(platform::fromAnsi(text), context_.title, platform::PromptIcon::Stop);
}

bool CTarnwickApp::termsAccepted() {
  platform::SettingsStore settings(QString::fromLatin1(kSettingsOrganisation),
                                   platform::settingsSafeName(context_.title));
  if (settings.readInt(QStringLiteral("LU"), QStringLiteral("Terms"), 0) == 1) return true;
  const platform::PromptAnswer answer = platform::prompts().message(
      {platform::fromAnsi(termsPrompt(m_bSoftware)), context_.title, platform::PromptIcon::Question,
       platform::PromptButtons::YesNo, platform::PromptAnswer::No});
  if (answer != platform::PromptAnswer::Yes) return false;
  settings.writeInt(QStringLiteral("LU"), QStringLiteral("Terms"), 1);
  settings.sync();
  return true;
}

CTarnwickApp::Start CTarnwickApp::initInstance() {
  started_ = true;
  auto loaded = LoadBranding(source_.records.branding, referralTemplate(source_.records.referral),
                             deployment::kClubUrl);
  if (!loaded) {
    showError(kBrandingCheckFailure);
    endCode_ = 1;
    return Start::Ended;
  }
  branding_ = *loaded;

  context_.title = platform::fromAnsi(ebookTitle(source_.records.title));
  QCoreApplication::setApplicationName(context_.title);
  QCoreApplication::setOrganizationName(QString::fromLatin1(kSettingsOrganisation));

  auto* view = new CTarnwickView(context_);
  frame_ = std::make_unique<CMainFrame>(view);
  // Take the whole screen even where no window manager maximizes windows.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    frame_->setGeometry(screen->availableGeometry());
  frame_->showMaximized();
  if (!table_.showMenu) frame_->removeMenuBar();
  frame_->setWindowTitle(context_.title);

  m_bSoftware = PackageHasProgram(table_);
  context_.software = m_bSoftware;
  if (!termsAccepted()) {
    endCode_ = 1;
    return Start::Ended;
  }

  const Report report = [this](const std::string& m) { showError(m); };
  auto temp = platform::userTempFolder();
  if (!temp) {
    report(kTempUnknown);
    failed_ = true;
    return Start::Failed;
  }
  auto folder = CreateRunFolder(*temp, static_cast<std::int64_t>(std::time(nullptr)), report);
  if (!folder) {
    failed_ = true;
    return Start::Failed;
  }
  m_strTempFolder = *folder;
  context_.tempFolder = QString::fromStdString(m_strTempFolder.string());

  std::error_code ec;
  if (!ExtractPackage(source_.exe, table_, m_strTempFolder, branding_,
                      ebookTitle(source_.records.title), deployment::kClubUrl, report,
                      m_strStartPage)) {
    std::filesystem::remove(m_strTempFolder, ec);
    failed_ = true;
    return Start::Failed;
  }
  if (m_strStartPage.empty()) {
    report(kNoHtmlFile);
    RemoveExtractedFiles(table_, m_strTempFolder, report);
    std::filesystem::remove(m_strTempFolder, ec);
    failed_ = true;
    return Start::Failed;
  }
  context_.startPage = QString::fromStdString(m_strStartPage);
  view->bridge()->navigate(context_.startPage);
  return Start::Shown;
}

int CTarnwickApp::exitInstance() {
  frame_.reset();
  const Report report = [this](const std::string& m) { showError(m); };
  if (auto code = RemoveExtractedFiles(table_, m_strTempFolder, report)) return *code;
  // Without a folder of its own there is nothing to delete: the names would
  // otherwise be taken relative to wherever the program was started.
  if (!m_strTempFolder.empty()) {
    std::error_code ec;
    std::filesystem::remove(m_strTempFolder, ec);
  }
  return failed_ ? 1 : 0;
}

}  // namespace tarnwick
