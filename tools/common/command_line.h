#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace packtool {

// What both authoring commands accept.
struct CommandOptions {
  std::string stub;  // empty: the stub installed beside the command
  std::string manifest;
  std::string output;
  std::string inspect;
  bool help = false;
  bool version = false;
};

// Exit codes scripts can rely on.
inline constexpr int kExitDone = 0;
inline constexpr int kExitBadInput = 1;
inline constexpr int kExitUsage = 2;

// Reads the options; false (with the reason) for an unknown option, a
// missing value or a missing required option.
bool parseCommandLine(int argc, const char* const* argv, CommandOptions& options,
                      std::string& error);

// The stub installed with a command: `relative` (for example
// "../lib/quillstep/quillstep") from the folder the running command is in, so
// a prefix moved elsewhere still works.
std::filesystem::path installedStub(std::string_view relative);

}  // namespace packtool
