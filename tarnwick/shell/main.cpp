#include <QApplication>

#include "platform/base/stop_request.h"
#include "platform/os/own_executable.h"
#include "platform/qt/termination_signals.h"
#include "platform/qt/webengine_setup.h"
#include "tarnwick/package/stub_records.h"
#include "tarnwick/shell/tarnwick_app.h"

int main(int argc, char** argv) {
  platform::prepareApplication();
  QApplication app(argc, argv);
  // Before anything is written, so that a stop at any moment still reaches the
  // exit handler, which removes what this run extracted.
  platform::quitEventLoopOnTerminationSignals();
  tarnwick::CTarnwickApp viewer(
      tarnwick::ViewerSource{platform::ownExecutablePath(), tarnwick::runningStubRecords()});
  switch (viewer.InitInstance()) {
    case tarnwick::CTarnwickApp::Start::Shown:
      if (!platform::stopRequested()) app.exec();
      return viewer.ExitInstance();
    case tarnwick::CTarnwickApp::Start::Failed:
      return viewer.ExitInstance();
    case tarnwick::CTarnwickApp::Start::Ended:
      return viewer.endCode();
  }
  return 1;
}
