#pragma once

#include <QPointer>
#include <QUrl>
#include <QWebEngineView>
#include <filesystem>
#include <memory>

#include "platform/qt/print_view.h"
#include "tarnwick/viewer/launch_dispatch.h"

namespace platform {
class BrowserBridge;
}

namespace tarnwick {

struct FileTable;

// What the view needs to know of the running ebook.
struct ViewerContext {
  const FileTable* table = nullptr;  // the files extracted into tempFolder
  QString title;                     // captions of messages
  QUrl startPage;                    // the extracted start page
  QString tempFolder;                // the per-run folder
  std::filesystem::path runFolder;   // the same, as the file system names it
  bool software = false;             // a package with a program: keys are not filtered
};

// The browser view: Home, Back, Forward and Print, the input filter, and the
// hand-over of form, program and PDF links to the system.
class CTarnwickView : public QWebEngineView {
  Q_OBJECT
 public:
  CTarnwickView(const ViewerContext& context, QWidget* parent = nullptr);
  ~CTarnwickView() override;

  platform::BrowserBridge* bridge() const { return m_bridge; }

 public slots:
  void onHome();
  void onBack();
  void onForward();
  void onPrint();

 signals:
  // A print job ended (true when it produced output).
  void printDone(bool ok);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool insideView(QObject* object) const;
  NavigationAction actionFor(const QString& address) const;
  void dispatch(const QString& address);
  void SaveForm(const std::filesystem::path& source, bool openAfterSaving);
  void showError(const QString& text);

  const ViewerContext& m_context;
  platform::BrowserBridge* m_bridge;
  platform::ViewPrinter m_printer{this};
  bool m_ctrlHeld = false;
};

}  // namespace tarnwick
