// The baseline of the start-up benchmark: the least a program needs to show
// one local page in a web view. It prepares and ends like the two programs
// (locale, shared GL contexts, start-up mark, clean end on SIGTERM) and does
// nothing else.
#include <QApplication>
#include <QUrl>
#include <QWebEngineView>
#include <cstdio>

#include "platform/qt/first_page_mark.h"
#include "platform/qt/termination_signals.h"
#include "platform/qt/webengine_setup.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PAGE.html\n", argv[0]);
    return 2;
  }
  platform::prepareApplication();
  QApplication app(argc, argv);
  platform::quitEventLoopOnTerminationSignals();
  QWebEngineView view;
  const QUrl page = QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1]));
  QObject::connect(&view, &QWebEngineView::loadFinished,
                   [&](bool ok) { platform::markFirstPage(page, ok); });
  view.load(page);
  view.show();
  return app.exec();
}
