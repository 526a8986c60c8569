#include "platform/qt/webengine_setup.h"

#include <QCoreApplication>
#include <clocale>

#include "platform/qt/first_page_mark.h"

namespace platform {

void prepareApplication() {
  takeFirstPageMark();
  std::setlocale(LC_ALL, "");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

}  // namespace platform
