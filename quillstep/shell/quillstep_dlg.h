#pragma once

#include <QDialog>
#include <QIcon>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/page_elements.h"
#include "platform/os/own_executable.h"
#include "quillstep/output/answers.h"
#include "quillstep/package/package_image.h"
#include "quillstep/shell/ad_updater.h"
#include "quillstep/shell/deployment.h"
#include "quillstep/wizard/page_builder.h"

class QMenuBar;
class QWebEngineView;

namespace platform {
class BrowserBridge;
}

namespace quillstep {

class CAdDialog;
class CDialogPrint;
class ReferralUpdate;

// The main dialog: an HTML view that shows the wizard's pages, a footer strip
// and the menu bar, on the package appended to `exe`.
class CQuillstepDlg : public QDialog {
  Q_OBJECT
 public:
  // Results of the modal run: 0 when the dialog ended itself (a start-up
  // failure or File > Exit).
  static constexpr int kResultOk = 1;
  static constexpr int kResultCancel = 2;

  explicit CQuillstepDlg(std::filesystem::path exe = platform::ownExecutablePath(),
                         Deployment deployment = {}, QWidget* parent = nullptr);
  ~CQuillstepDlg() override;

  // The start-up sequence. Returns false when the dialog ended during it.
  bool initDialog();
  // Runs the start-up sequence, then the dialog modally unless it ended.
  int exec() override;

  const PackageImage& package() const { return m_package; }
  const AnswerMap& answers() const { return m_answers; }
  int pageCount() const { return m_pageCount; }
  int currentStep() const { return m_currentStep; }
  const PageFolder& pageFolder() const { return m_pages; }
  platform::BrowserBridge* browser() const { return m_browser; }
  QWebEngineView* footer() const { return m_footer; }
  QMenuBar* menuBar() const { return m_menuBar; }
  CDialogPrint* printHelper() const { return m_printHelper.get(); }
  CAdDialog* advert() const { return m_advert.get(); }
  const AdUpdater& adUpdater() const { return m_adUpdater; }
  const ReferralUpdate* referralUpdate() const { return m_referral.get(); }

  // Where the builder link leads now: the referral template stored by an
  // earlier fetch, with this package's referral id, or the builder's site.
  std::string builderLinkUrl();
  bool ended() const { return m_ended; }

 public slots:
  void done(int result) override;
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  class ClientArea;
  using Done = std::function<void()>;

  void onSize(int cx, int cy);
  void onExit();
  // Reads the fields of the step page on show; `decide` works out what to
  // write back to them, and once that is written `then` runs, told whether
  // the page was read at all (not while it changes, nor from another page).
  void throughFields(
      std::function<std::vector<platform::ElementChange>(const platform::PageSnapshot&)> decide,
      std::function<void(bool read)> then);
  void onNew(Done done);
  void buildMenuBar();
  bool buildPages();
  void mapPageEvents();
  void watchStepPages();
  void applyWindowSettings();
  void deferUntilFirstPage();
  void endWithError(const QString& text);
  void showAdvert();
  void showAbout();
  void openBuilderLink();
  void writeFooterPage();

  // Navigation between step pages.
  void goNext();
  void goBack();
  void showStep(int step);
  void onNextClicked(Done done);
  void onBackClicked(Done done);
  void fillFieldsFromAnswers(Done done = {});

  // Outputs.
  void saveOutput(bool html, bool multipage);
  // Hands a file or address to the system's opener; says so when it fails.
  void openOrSay(const QUrl& url);
  // Tells the user a file could not be saved, and why.
  void reportFailedSave(const std::filesystem::path& file, const std::error_code& error);
  // Runs a command; when it needs more memory than there is, says so and
  // goes on with the answers as they were.
  void runGuarded(const std::function<void()>& command);
  // Tells the user an output would be too large to make.
  void reportTooLarge();
  // Tells the user a preview or print could not be made (its files could
  // not be written, or the text would be too large).
  void reportOutputNotMade();
  // Tells the user which companion files of a saved page were not saved.
  void reportSkippedCompanions(const std::filesystem::path& target,
                               const std::vector<std::string>& skipped);
  void copyToClipboard();
  void preview(bool multipage);
  void print(bool multipage);
  void mailBody();
  void mailPages();
  void startMail(std::vector<std::string> arguments);

  // The data file.
  void onOpen(Done done);
  void onSaveAs(Done done);

  std::filesystem::path m_exe;
  AnswerMap m_answers;
  PackageImage m_package;
  int m_pageCount = 0;
  int m_currentStep = 0;
  QIcon m_icon;
  PageFolder m_pages;
  std::filesystem::path m_temp;
  // This run's own folder in m_temp, for the pages it shows in its own views
  // (steps, footer, About), so that another wizard of the same file name
  // running at the same time never writes into them; removed at exit.
  std::filesystem::path m_runFolder;
  ClientArea* m_client = nullptr;
  QWebEngineView* m_view = nullptr;
  platform::BrowserBridge* m_browser = nullptr;
  QWebEngineView* m_footer = nullptr;
  QMenuBar* m_menuBar = nullptr;
  std::unique_ptr<CDialogPrint> m_printHelper;
  Deployment m_deployment;
  AdUpdater m_adUpdater;
  std::unique_ptr<CAdDialog> m_advert;
  std::unique_ptr<ReferralUpdate> m_referral;
  bool m_initialised = false;
  bool m_ended = false;
};

}  // namespace quillstep
