#include "platform/qt/external_open.h"

#include <QDesktopServices>

namespace platform {

namespace {
std::function<bool(const QUrl&)>& opener() {
  static std::function<bool(const QUrl&)> f;
  return f;
}
}  // namespace

bool openExternally(const QUrl& url) {
  if (opener()) return opener()(url);
  return QDesktopServices::openUrl(url);
}

void setExternalOpener(std::function<bool(const QUrl&)> f) {
  opener() = std::move(f);
}

}  // namespace platform
