#pragma once

#include <QDialog>
#include <filesystem>
#include <optional>

#include "quillstep/package/package_blocks.h"
#include "quillstep/package/package_image.h"

class QPushButton;
class QWebEngineProfile;
class QWebEngineView;

namespace platform {
class LocalFileGuard;
}

namespace quillstep {

class AdUpdater;

// The advert window: a frameless window of the package's panel size plus a
// margin and a band for its Close button, white with a black frame. Each
// opening writes the packaged advert files, shows the cached online page
// when the package asks for online updates and one is there (otherwise the
// packaged start page), and starts a background download of the online page
// for the next opening. Each opening has a view of its own, destroyed when
// the window closes, so nothing of the page (scripts, timers, requests,
// sound) goes on behind it.
class CAdDialog : public QDialog {
  Q_OBJECT
 public:
  explicit CAdDialog(AdUpdater& updater);
  ~CAdDialog() override;

  // The package to show the advert of; set before every opening. `owner` is
  // the window to centre on while it is visible.
  void setPackage(const std::filesystem::path& exe, const PackageHeader& header,
                  const std::filesystem::path& temp, QWidget* owner);

  // One opening: the files, the page, the download, then the modal run.
  // Returns 1 without a run when the executable cannot be read.
  int exec() override;
  // Closes the window and unloads its page.
  void done(int r) override;

  // The opening's view; none while the window is closed.
  QWebEngineView* view() const { return m_browser; }
  QPushButton* closeButton() const { return m_close; }
  // The page the last opening showed; nothing when there was none to show.
  const std::optional<std::filesystem::path>& shownPage() const { return m_shownPage; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool onInitDialog();
  void createView();
  void placeWindow(int panelWidth, int panelHeight);

  AdUpdater& m_updater;
  std::filesystem::path m_exe;
  std::filesystem::path m_temp;
  PackageHeader m_packageHeader;
  QWidget* m_owner = nullptr;
  AdDataHead m_adHead;
  std::filesystem::path m_startPagePath;
  std::filesystem::path m_cachedPagePath;
  std::optional<std::filesystem::path> m_shownPage;
  QWebEngineView* m_browser = nullptr;
  QPushButton* m_close;
  platform::LocalFileGuard* m_guard = nullptr;
  QWebEngineProfile* m_profile;
};

}  // namespace quillstep
