#include "platform/qt/process_start.h"

#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <memory>

namespace platform {

namespace {
std::function<bool(const QString&, const QStringList&)>& starter() {
  static std::function<bool(const QString&, const QStringList&)> f;
  return f;
}
}  // namespace

void reportHelperEnd(QObject* context, std::function<void(bool ok)> ended, bool ok) {
  if (!ended) return;
  QPointer<QObject> guard(context);
  const bool hadContext = context != nullptr;
  QTimer::singleShot(0, [guard, hadContext, ended = std::move(ended), ok] {
    if (!hadContext || guard) ended(ok);
  });
}

bool startDetachedProgram(const QString& path, const QStringList& arguments) {
  if (starter()) return starter()(path, arguments);
  return QProcess::startDetached(path, arguments);
}

void setProgramStarter(std::function<bool(const QString&, const QStringList&)> f) {
  starter() = std::move(f);
}

void runHelper(const QString& program, const QStringList& arguments, QObject* context,
               std::function<void(bool ok)> ended) {
  const QString path = QStandardPaths::findExecutable(program);
  if (path.isEmpty()) return reportHelperEnd(context, std::move(ended), false);
  // The process object is deleted when the helper has ended; one still
  // running at exit is never deleted, as deleting it would kill the helper.
  auto* process = new QProcess;
  process->setProgram(path);
  process->setArguments(arguments);
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  process->setStandardInputFile(QProcess::nullDevice());
  QPointer<QObject> guard(context);
  const bool hadContext = context != nullptr;
  // The outcome is told once: at the helper's end, or when it has run long
  // enough to be past its own failures. Without a desktop the opener runs
  // the viewer itself and ends only with it, whose exit code, minutes later,
  // says nothing about the opening.
  auto told = std::make_shared<bool>(false);
  auto tell = [told, guard, hadContext, ended](bool ok) {
    if (*told) return;
    *told = true;
    if (ended && (!hadContext || guard)) ended(ok);
  };
  auto* verdict = new QTimer(process);
  verdict->setSingleShot(true);
  QObject::connect(verdict, &QTimer::timeout, [tell] { tell(true); });
  auto finish = [process, tell](bool ok) {
    process->disconnect();
    process->deleteLater();
    tell(ok);
  };
  QObject::connect(process, &QProcess::finished, [finish](int code, QProcess::ExitStatus status) {
    finish(status == QProcess::NormalExit && code == 0);
  });
  QObject::connect(process, &QProcess::errorOccurred, [finish](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) finish(false);
  });
  process->start();
  verdict->start(kHelperVerdictMs);
}

}  // namespace platform
