#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/result.h"
#include "platform/os/name_text.h"
#include "tools/common/diagnostics.h"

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
  bool strict = false;  // warnings stop packing as errors do
  bool check = false;   // run the checks only; nothing is written
  bool run = false;     // pack into a private temporary program and run it
};

// Exit codes scripts can rely on.
inline constexpr int kExitDone = 0;
inline constexpr int kExitBadInput = 1;
inline constexpr int kExitUsage = 2;

// Reads the options; the reason for an unknown option, a missing value or a
// missing required option.
platform::Reported<CommandOptions> parseCommandLine(int argc, const char* const* argv);

// Why a build step stopped: the manifest could not be read, the checks found
// errors, or the output could not be written.
enum class BuildStop { Manifest, Checks, Output };
// What a build step says: what it wrote, or why it stopped (a manifest's
// reason without the file name, which is added; nothing for Checks, whose
// findings the diagnostics hold).
using BuildResult = platform::Result<std::string, BuildStop>;

// One authoring command: its texts, where its stub is installed, and what it
// does with a manifest or a program to inspect.
struct AuthoringCommand {
  const char* name;         // "quillstep-pack"
  const char* usage;        // the usage lines
  const char* help;         // what --help adds to them
  const char* stubFromBin;  // the installed stub, relative to the command's folder
  const char* stubKind;     // "Quillstep program"
  std::function<bool(const std::filesystem::path& program)> inspect;
  // Whether the command checks what it packs (--strict and --check).
  bool checks = false;
  // Reads the manifest, checks it and writes the output onto the stub.
  std::function<BuildResult(const CommandOptions& options, const std::filesystem::path& stub,
                            Diagnostics& diagnostics)>
      build;
};

// The usual build step: read the manifest into a package, check it, write
// the output onto the stub unless the checks stop it (or only checks were
// asked for), and say what was written.
template <typename ReadManifest, typename CheckPackage, typename WriteProgram>
BuildResult packManifest(ReadManifest read, CheckPackage check, WriteProgram write,
                         const CommandOptions& options, const std::filesystem::path& stub,
                         Diagnostics& diagnostics) {
  auto package = read(options.manifest);
  if (!package) return platform::fail(BuildStop::Manifest, package.failure().detail);
  check(*package, diagnostics);
  if (diagnostics.stops(options.strict)) return platform::fail(BuildStop::Checks);
  if (options.check) return "checked " + platform::pathText(options.manifest) + "; nothing written";
  const std::filesystem::path& output = options.output;
  auto written = write(stub, *package, output);
  if (!written) return platform::fail(BuildStop::Output, written.failure().detail);
  return "wrote " + platform::pathText(output) + " (" + std::to_string(*written) + " bytes)";
}

// Runs a command from its command line; returns the exit code.
int runAuthoringCommand(const AuthoringCommand& command, int argc, const char* const* argv);

// The stub installed with a command: `relative` (for example
// "../lib/quillstep/quillstep") from the folder the running command is in, so
// a prefix moved elsewhere still works.
std::filesystem::path installedStub(std::string_view relative);

}  // namespace packtool
