#include "platform/qt/process_start.h"

#include <QProcess>

namespace platform {

namespace {
std::function<bool(const QString&)>& starter() {
  static std::function<bool(const QString&)> f;
  return f;
}
}  // namespace

bool startDetachedProgram(const QString& path) {
  if (starter()) return starter()(path);
  return QProcess::startDetached(path, {});
}

void setProgramStarter(std::function<bool(const QString&)> f) {
  starter() = std::move(f);
}

}  // namespace platform
