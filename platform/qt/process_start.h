#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QObject;

namespace platform {

// Starts a program with the given arguments without waiting for it. Returns
// whether it started. Tests replace the starter to see what would have run.
bool startDetachedProgram(const QString& path, const QStringList& arguments = {});
void setProgramStarter(std::function<bool(const QString&, const QStringList&)> starter);

// Runs a helper program (the system's opener or mail program) and returns at
// once. `ended` gets, from the event loop, whether it started and exited
// with 0, or success once it has run kHelperVerdictMs; it is not called
// once `context` is gone. A helper still running
// when this program ends is left to finish its work, never stopped. Tests
// put stand-ins for the helpers first on PATH.
inline constexpr int kHelperVerdictMs = 5000;
void runHelper(const QString& program, const QStringList& arguments, QObject* context,
               std::function<void(bool ok)> ended);

// Gives `ended` a helper's outcome from the event loop, as runHelper does;
// for stand-ins that know the outcome at once.
void reportHelperEnd(QObject* context, std::function<void(bool ok)> ended, bool ok);

}  // namespace platform
