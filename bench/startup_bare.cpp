// The baseline of the start-up benchmark: the least a program needs to show
// one local page in a web view. It prepares and ends like the two programs
// (locale, shared GL contexts, start-up mark, clean end on SIGTERM) and does
// nothing else. The window takes the size of the program it is compared
// with, so that the comparison is about the work before the page, not about
// the number of pixels drawn.
#include <QApplication>
#include <QScreen>
#include <QUrl>
#include <QWebEngineView>
#include <cstdio>
#include <cstring>

#include "platform/qt/first_page_mark.h"
#include "platform/qt/termination_signals.h"
#include "platform/qt/webengine_setup.h"

int main(int argc, char** argv) {
  int width = 0, height = 0;
  const bool maximized = argc == 3 && std::strcmp(argv[1], "--maximized") == 0;
  const bool sized = argc == 4 && std::sscanf(argv[1], "%d", &width) == 1 &&
                     std::sscanf(argv[2], "%d", &height) == 1 && width > 0 && height > 0;
  if (!maximized && !sized) {
    std::fprintf(stderr, "usage: %s --maximized PAGE.html\n       %s WIDTH HEIGHT PAGE.html\n",
                 argv[0], argv[0]);
    return 2;
  }
  platform::prepareApplication();
  QApplication app(argc, argv);
  platform::quitEventLoopOnTerminationSignals();
  QWebEngineView view;
  const QUrl page = QUrl::fromLocalFile(QString::fromLocal8Bit(argv[argc - 1]));
  QObject::connect(&view, &QWebEngineView::loadFinished,
                   [&](bool ok) { platform::markFirstPage(page, ok); });
  view.load(page);
  if (maximized) {
    // As the viewer does: the whole screen even without a window manager.
    if (QScreen* screen = QGuiApplication::primaryScreen())
      view.setGeometry(screen->availableGeometry());
    view.showMaximized();
  } else {
    view.resize(width, height);
    view.show();
  }
  return app.exec();
}
