#include "platform/qt/process_start.h"

#include <QProcess>

namespace platform {

namespace {
std::function<bool(const QString&, const QStringList&)>& starter() {
  static std::function<bool(const QString&, const QStringList&)> f;
  return f;
}
}  // namespace

bool startDetachedProgram(const QString& path, const QStringList& arguments) {
  if (starter()) return starter()(path, arguments);
  return QProcess::startDetached(path, arguments);
}

void setProgramStarter(std::function<bool(const QString&, const QStringList&)> f) {
  starter() = std::move(f);
}

}  // namespace platform
