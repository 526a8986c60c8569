#pragma once

#include <filesystem>
#include <optional>

namespace platform {

// Starts a program with no arguments and waits for it to end. Its exit code;
// a program ended by a signal gives 128 plus the signal's number, as shells
// report it. Nothing when it could not be started.
std::optional<int> runAndWait(const std::filesystem::path& program);

}  // namespace platform
