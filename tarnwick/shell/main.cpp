#include <QApplication>

#include "platform/base/own_executable.h"
#include "platform/qt/termination_signals.h"
#include "platform/qt/webengine_setup.h"
#include "tarnwick/package/stub_records.h"
#include "tarnwick/shell/tarnwick_app.h"

int main(int argc, char** argv) {
  platform::prepareApplication();
  QApplication app(argc, argv);
  tarnwick::CTarnwickApp viewer(
      tarnwick::ViewerSource{platform::ownExecutablePath(), tarnwick::runningStubRecords()});
  switch (viewer.initInstance()) {
    case tarnwick::CTarnwickApp::Start::Shown:
      platform::quitEventLoopOnTerminationSignals();
      app.exec();
      return viewer.exitInstance();
    case tarnwick::CTarnwickApp::Start::Failed:
      return viewer.exitInstance();
    case tarnwick::CTarnwickApp::Start::Ended:
      return viewer.endCode();
  }
  return 1;
}
