#include "platform/qt/webengine_setup.h"

#include <QCoreApplication>
#include <clocale>

#include "platform/qt/first_page_mark.h"

namespace platform {

void prepareApplication() {
  takeFirstPageMark();
  std::setlocale(LC_ALL, "");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // Compiled shaders would otherwise be kept in the user's cache folder on
  // every run; the programs leave nothing behind but what the user saves.
  QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
}

std::vector<char*> argumentsSharingRenderers(int argc, char** argv) {
  // The engine takes what follows this mark as its own command line; kept
  // off the environment, so that nothing the program starts inherits it.
  static char webEngineArgs[] = "--webEngineArgs";
  static char processPerSite[] = "--process-per-site";
  std::vector<char*> arguments(argv, argv + argc);
  arguments.push_back(webEngineArgs);
  arguments.push_back(processPerSite);
  arguments.push_back(nullptr);
  return arguments;
}

}  // namespace platform
