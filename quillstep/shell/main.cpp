/*
 * Prepares the platform and starts Qt with the adjusted argument list. Termination signals are set
 * to quit the event loop, and the application's exit code is returned.
 */
#include <QApplication>

#include "platform/qt/termination_signals.h"
#include "platform/qt/webengine_setup.h"
#include "quillstep/shell/quillstep_app.h"

int main(int argc, char** argv) {
  platform::prepareApplication();
  std::vector<char*> arguments = platform::argumentsSharingRenderers(argc, argv);
  int count = static_cast<int>(arguments.size()) - 1;
  QApplication app(count, arguments.data());
  platform::quitEventLoopOnTerminationSignals();
  return quillstep::QuillstepApp().initInstance();
}
