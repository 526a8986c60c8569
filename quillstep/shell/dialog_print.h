#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>
#include <filesystem>

#include "platform/qt/print_view.h"

class QWebEngineView;

namespace platform {
class BrowserBridge;
}

namespace quillstep {

// The print window: a hidden web view that prints a page file once it has
// loaded. The file's document completing (its file name compared without
// regard to case) starts a wait of kPrintDelayMs, so the page's own late
// content settles; another completion restarts it. Then the print dialog comes
// up and the document is printed.
class CDialogPrint : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kPrintDelayMs = 2500;

  // The print dialog belongs to `owner`, the window the user works in;
  // this one stays hidden.
  explicit CDialogPrint(QWidget* owner = nullptr);
  ~CDialogPrint() override;

  // Sets m_printFile and loads it. The last request wins; one that comes
  // while a job runs is loaded when the job has ended.
  void printFile(const std::filesystem::path& path);

  // Full path of the page file to print; empty until the first request.
  std::filesystem::path m_printFile;

  // Forgets a request that has not reached the print dialog yet, for a
  // window that is closing; a job under way runs to its end.
  void cancelWaiting();

  QWebEngineView* view() const { return m_view; }
  bool waiting() const { return m_timer.isActive(); }

 signals:
  // A print job ended (true when it produced output).
  void printDone(bool ok);

 private:
  void onDocumentComplete(const QUrl& url, bool ok);
  void onTimer();
  // Loads the file of a request that came while a job was under way.
  void loadWaitingRequest();

  QWebEngineView* m_view;
  platform::BrowserBridge* m_browser;
  QTimer m_timer;
  platform::ViewPrinter m_printer;
  bool m_loadAfterJob = false;
};

}  // namespace quillstep
