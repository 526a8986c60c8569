#include "tarnwick/shell/tarnwick_app.h"

#include <QCoreApplication>
#include <QFile>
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
#include "tarnwick/viewer/terms.h"

namespace tarnwick {

namespace {
constexpr char kSettingsOrganisation[] = "Vellumkeep";
}

CTarnwickApp::CTarnwickApp(ViewerSource source) : source_(std::move(source)) {
  table_ = readFileTable(source_.records.files);
  context_.title = QStringLiteral("Ebook");  // the application's default title
  context_.table = &table_;
}

CTarnwickApp::~CTarnwickApp() = default;

void CTarnwickApp::showError(const std::string& text) const {
  // Owned by the frame, so a box cannot open beneath the maximized window.
  platform::showMessage(platform::fromAnsi(text), context_.title, platform::PromptIcon::Stop,
                        frame_.get());
}

bool CTarnwickApp::termsAccepted() {
  platform::SettingsStore settings(QString::fromLatin1(kSettingsOrganisation),
                                   platform::settingsSafeName(context_.title));
  if (settings.readInt(QStringLiteral("LU"), QStringLiteral("Terms"), 0) == 1) return true;
  const platform::PromptAnswer answer = platform::prompts().message(
      {platform::fromAnsi(termsPrompt(m_bSoftware)), context_.title, platform::PromptIcon::Question,
       platform::PromptButtons::YesNo, platform::PromptAnswer::No, frame_.get()});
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

  // Every failure from here on ends in exitInstance, which removes whatever
  // this run extracted and the run folder, and nothing else.
  auto temp = platform::userTempFolder();
  if (!temp) return failStart(platform::fail(ViewerError::TempUnknown));
  auto folder = CreateRunFolder(*temp, static_cast<std::int64_t>(std::time(nullptr)));
  if (!folder) return failStart(folder.failure());
  m_strTempFolder = *folder;
  context_.tempFolder = QFile::decodeName(m_strTempFolder.c_str());

  auto startPage = ExtractPackage(source_.exe, table_, m_strTempFolder, branding_,
                                  ebookTitle(source_.records.title), deployment::kClubUrl);
  if (!startPage) return failStart(startPage.failure());
  m_strStartPage = *startPage;
  if (m_strStartPage.empty()) return failStart(platform::fail(ViewerError::NoHtmlFile));
  context_.startPage = QFile::decodeName(m_strStartPage.c_str());
  view->bridge()->navigate(context_.startPage);
  return Start::Shown;
}

void CTarnwickApp::showFailure(const ViewerFailure& failure) const {
  const std::string text = MessageFor(failure);
  if (!text.empty()) showError(text);
}

CTarnwickApp::Start CTarnwickApp::failStart(const ViewerFailure& why) {
  showFailure(why);
  failed_ = true;
  return Start::Failed;
}

int CTarnwickApp::exitInstance() {
  frame_.reset();
  // With no run folder (the start failed before it existed) nothing is deleted.
  const std::optional<ViewerFailure> failure = RemoveExtractedFiles(table_, m_strTempFolder);
  // The folder goes once it is empty; a file this run did not write keeps it.
  if (!m_strTempFolder.empty()) {
    std::error_code ec;
    std::filesystem::remove(m_strTempFolder, ec);
  }
  if (failure) {
    showFailure(*failure);
    return 1;
  }
  return failed_ ? 1 : 0;
}

}  // namespace tarnwick
