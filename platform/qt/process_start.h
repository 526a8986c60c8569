#pragma once

#include <QString>
#include <functional>

namespace platform {

// Starts a program without waiting for it and without arguments beyond its
// own name. Returns whether it started. Tests replace the starter.
bool startDetachedProgram(const QString& path);
void setProgramStarter(std::function<bool(const QString&)> starter);

}  // namespace platform
