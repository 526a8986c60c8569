#include "platform/qt/webengine_setup.h"

#include <QCoreApplication>
#include <clocale>

namespace platform {

void prepareApplication() {
  std::setlocale(LC_ALL, "");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

}  // namespace platform
