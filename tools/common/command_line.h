#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/name_text.h"

namespace packtool {

// What both authoring commands accept.
struct CommandOptions {
  // Paths from the command line, in the system's own narrow encoding.
  std::filesystem::path stub;  // empty: the stub installed beside the command
  std::filesystem::path manifest;
  std::filesystem::path output;
  std::filesystem::path inspect;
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

// One authoring command: its texts, where its stub is installed, and what it
// does with a manifest or a program to inspect.
struct AuthoringCommand {
  const char* name;         // "quillstep-pack"
  const char* usage;        // the usage lines
  const char* help;         // what --help adds to them
  const char* stubFromBin;  // the installed stub, relative to the command's folder
  const char* stubKind;     // "Quillstep program"
  std::function<bool(const std::filesystem::path& program)> inspect;
  // Reads the manifest and writes the output onto the stub; false with the
  // reason (a manifest's reason without the file name, which is added).
  enum class Failure { None, Manifest, Output };
  std::function<Failure(const std::filesystem::path& manifest, const std::filesystem::path& stub,
                        const std::filesystem::path& output, std::string& message)>
      build;
};

// The usual build step: read the manifest into a package, write the output
// onto the stub, and say what was written.
template <typename Package, typename ReadManifest, typename WriteProgram>
AuthoringCommand::Failure packManifest(ReadManifest read, WriteProgram write,
                                       const std::filesystem::path& manifest,
                                       const std::filesystem::path& stub,
                                       const std::filesystem::path& output, std::string& message) {
  Package package;
  if (!read(manifest, package, message)) return AuthoringCommand::Failure::Manifest;
  auto written = write(stub, package, output);
  if (!written) {
    message = written.failure().detail;
    return AuthoringCommand::Failure::Output;
  }
  message = "wrote " + platform::pathText(output) + " (" + std::to_string(*written) + " bytes)";
  return AuthoringCommand::Failure::None;
}

// Runs a command from its command line; returns the exit code.
int runAuthoringCommand(const AuthoringCommand& command, int argc, const char* const* argv);

// The stub installed with a command: `relative` (for example
// "../lib/quillstep/quillstep") from the folder the running command is in, so
// a prefix moved elsewhere still works.
std::filesystem::path installedStub(std::string_view relative);

}  // namespace packtool
