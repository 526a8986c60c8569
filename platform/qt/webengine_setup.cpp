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

}  // namespace platform
