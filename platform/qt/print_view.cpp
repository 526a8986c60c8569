#include "platform/qt/print_view.h"

#include <QPointer>
#include <QWebEngineView>
#include <QWidget>

#include "platform/qt/prompts.h"

namespace platform {

void printView(QWebEngineView* view, QPrinter& printer, std::function<void(bool)> done) {
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
    QObject::connect(
        view, &QWebEngineView::pdfPrintingFinished, view,
        [done = std::move(done)](const QString&, bool ok) {
          if (done) done(ok);
        },
        Qt::SingleShotConnection);
    view->printToPdf(printer.outputFileName(), printer.pageLayout(), printer.pageRanges());
    return;
  }
  QObject::connect(
      view, &QWebEngineView::printFinished, view,
      [done = std::move(done)](bool ok) {
        if (done) done(ok);
      },
      Qt::SingleShotConnection);
  // Pages go to a printer as images: at screen resolution text would come
  // out blurred on paper.
  if (printer.resolution() < 300) printer.setResolution(300);
  view->print(&printer);
}

bool ViewPrinter::print(std::function<void(bool)> done) {
  if (printer_) return false;
  // Screen resolution keeps the rendered pages quick to make and small.
  printer_ = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
  QWidget* owner = owner_ ? owner_ : view_->window();
  if (!prompts().setUpPrinter(*printer_, owner)) {
    printer_.reset();
    return false;
  }
  printView(view_, *printer_, [this, done = std::move(done)](bool ok) {
    printer_.reset();
    if (done) done(ok);
  });
  return true;
}

}  // namespace platform
