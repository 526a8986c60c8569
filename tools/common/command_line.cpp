#include "tools/common/command_line.h"

#include <cstring>

#include "platform/base/own_executable.h"

namespace packtool {

bool parseCommandLine(int argc, const char* const* argv, CommandOptions& options,
                      std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      return true;
    }
    if (arg == "--version") {
      options.version = true;
      return true;
    }
    std::string* into = nullptr;
    if (arg == "--stub")
      into = &options.stub;
    else if (arg == "--manifest")
      into = &options.manifest;
    else if (arg == "--output")
      into = &options.output;
    else if (arg == "--inspect")
      into = &options.inspect;
    if (!into) {
      error = "unknown option " + std::string(arg);
      return false;
    }
    if (i + 1 >= argc) {
      error = std::string(arg) + " needs a value";
      return false;
    }
    *into = argv[++i];
  }
  if (!options.inspect.empty()) return true;
  if (options.manifest.empty() || options.output.empty()) {
    error = "--manifest and --output are both needed";
    return false;
  }
  return true;
}

std::filesystem::path installedStub(std::string_view relative) {
  return (platform::ownExecutablePath().parent_path() / relative).lexically_normal();
}

}  // namespace packtool
