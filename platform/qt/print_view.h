#pragma once

#include <QPrinter>
#include <functional>
#include <memory>

class QWebEngineView;

namespace platform {

// Prints what a view shows on a printer set up by the print dialog; `done`
// gets whether the job went through. A printer that writes a PDF file gets
// the engine's own PDF, with its text kept as text; any other printer gets
// pages rendered as images. The printer must outlive the job.
void printView(QWebEngineView* view, QPrinter& printer, std::function<void(bool)> done);

// One print at a time for a view: the print dialog through the prompts seam,
// then the job. A request while a job runs is refused.
class ViewPrinter {
 public:
  // The print dialog belongs to `owner`, or to the view's own window.
  explicit ViewPrinter(QWebEngineView* view, QWidget* owner = nullptr)
      : view_(view), owner_(owner) {}
  // Shows the print dialog and prints; `done` gets the job's result, and is
  // not called when the dialog was cancelled or a job was running.
  // Returns whether a job started.
  bool print(std::function<void(bool)> done = {});
  bool printing() const { return printer_ != nullptr; }

 private:
  QWebEngineView* view_;
  QWidget* owner_;
  std::unique_ptr<QPrinter> printer_;
};

}  // namespace platform
