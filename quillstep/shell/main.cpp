#include <QApplication>

#include "platform/qt/termination_signals.h"
#include "platform/qt/webengine_setup.h"
#include "quillstep/shell/quillstep_app.h"

int main(int argc, char** argv) {
  platform::prepareApplication();
  QApplication app(argc, argv);
  platform::quitEventLoopOnTerminationSignals();
  return quillstep::QuillstepApp().initInstance();
}
