#include "tarnwick/shell/tarnwick_app.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <ctime>

#include "deployment_config.h"
#include "platform/base/stop_request.h"
#include "platform/os/temp_folder.h"
#include "platform/qt/browser_bridge.h"
#include "platform/qt/code_page.h"
#include "platform/qt/file_url.h"
#include "platform/qt/native_path.h"
#include "platform/qt/prompts.h"
#include "platform/qt/settings_store.h"
#include "tarnwick/package/extraction.h"
#include "tarnwick/shell/main_frame.h"
#include "tarnwick/viewer/terms.h"

namespace tarnwick {

namespace {
constexpr char kSettingsOrganisation[] = "Vellumkeep";
}

CTarnwickApp::CTarnwickApp(ViewerSource source) : m_source(std::move(source)) {
  m_table = readFileTable(m_source.records.files);
  m_context.title = QStringLiteral("Ebook");  // the application's default title
  m_context.table = &m_table;
}

CTarnwickApp::~CTarnwickApp() = default;

void CTarnwickApp::showError(const std::string& text) const {
  // A program asked to stop says nothing more on its way out.
  if (platform::stopRequested()) return;
  // Owned by the frame, so a box cannot open beneath the maximized window.
  platform::showMessage(platform::fromAnsi(text), m_context.title, platform::PromptIcon::Stop,
                        m_frame.get());
}

bool CTarnwickApp::termsAccepted() {
  platform::SettingsStore settings(QString::fromLatin1(kSettingsOrganisation),
                                   platform::settingsSafeName(m_context.title));
  if (settings.readInt(QStringLiteral("LU"), QStringLiteral("Terms"), 0) == 1) return true;
  const platform::PromptAnswer answer =
      platform::prompts().message({platform::fromAnsi(termsPrompt(m_bSoftware)), m_context.title,
                                   platform::PromptIcon::Question, platform::PromptButtons::YesNo,
                                   platform::PromptAnswer::No, m_frame.get()});
  if (answer != platform::PromptAnswer::Yes) return false;
  settings.writeInt(QStringLiteral("LU"), QStringLiteral("Terms"), 1);
  settings.sync();
  return true;
}

CTarnwickApp::Start CTarnwickApp::InitInstance() {
  m_started = true;
  auto loaded = LoadBranding(m_source.records.branding, referralTemplate(m_source.records.referral),
                             deployment::kClubUrl);
  if (!loaded) {
    showError(kBrandingCheckFailure);
    m_endCode = 1;
    return Start::Ended;
  }
  m_branding = *loaded;

  m_context.title = platform::fromAnsi(ebookTitle(m_source.records.title));
  QCoreApplication::setApplicationName(m_context.title);
  QCoreApplication::setOrganizationName(QString::fromLatin1(kSettingsOrganisation));

  auto* view = new CTarnwickView(m_context);
  m_frame = std::make_unique<CMainFrame>(view);
  // Take the whole screen even where no window manager maximizes windows.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    m_frame->setGeometry(screen->availableGeometry());
  m_frame->showMaximized();
  if (!m_table.showMenu) m_frame->removeMenuBar();
  m_frame->setWindowTitle(m_context.title);

  m_bSoftware = PackageHasProgram(m_table);
  m_context.software = m_bSoftware;
  if (!termsAccepted()) {
    m_endCode = 1;
    return Start::Ended;
  }

  // Every failure from here on ends in ExitInstance, which removes whatever
  // this run extracted and the run folder, and nothing else.
  auto temp = platform::userTempFolder();
  if (!temp) return failStart(platform::fail(ViewerError::TempUnknown));
  auto folder = createRunFolder(*temp, static_cast<std::int64_t>(std::time(nullptr)));
  if (!folder) return failStart(folder.failure());
  m_strTempFolder = *folder;
  m_context.tempFolder = platform::qStringFromPath(m_strTempFolder);
  m_context.runFolder = m_strTempFolder;

  auto startPage = ExtractPackage(m_source.exe, m_table, m_strTempFolder, m_branding,
                                  ebookTitle(m_source.records.title), deployment::kClubUrl);
  if (!startPage) return failStart(startPage.failure());
  m_strStartPage = *startPage;
  if (m_strStartPage.empty()) return failStart(platform::fail(ViewerError::NoHtmlFile));
  m_context.startPage = platform::fileUrlOf(m_strStartPage);
  view->bridge()->navigate(m_context.startPage);
  return Start::Shown;
}

void CTarnwickApp::showFailure(const ViewerFailure& failure) const {
  const std::string text = messageFor(failure);
  if (!text.empty()) showError(text);
}

CTarnwickApp::Start CTarnwickApp::failStart(const ViewerFailure& why) {
  showFailure(why);
  m_failed = true;
  return Start::Failed;
}

int CTarnwickApp::ExitInstance() {
  m_frame.reset();
  // With no run folder (the start failed before it existed) nothing is deleted.
  const auto removed = RemoveExtractedFiles(m_table, m_strTempFolder);
  // The folder goes once it is empty; a file this run did not write keeps it.
  if (!m_strTempFolder.empty()) {
    std::error_code ec;
    std::filesystem::remove(m_strTempFolder, ec);
  }
  if (!removed) {
    showFailure(removed.failure());
    return 1;
  }
  return m_failed ? 1 : 0;
}

}  // namespace tarnwick
