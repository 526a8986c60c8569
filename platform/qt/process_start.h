#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

// Starts a program with the given arguments without waiting for it. Returns
// whether it started. Tests replace the starter to see what would have run.
bool startDetachedProgram(const QString& path, const QStringList& arguments = {});
void setProgramStarter(std::function<bool(const QString&, const QStringList&)> starter);

}  // namespace platform
