#include "tools/common/command_line.h"

#include <cstring>
#include <iostream>

#include "platform/base/name_text.h"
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
    if (arg == "--strict" || arg == "--check") {
      (arg == "--strict" ? options.strict : options.check) = true;
      continue;
    }
    std::filesystem::path* into = nullptr;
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
    *into = platform::pathFromAnsi(argv[++i]);
  }
  if (!options.inspect.empty()) return true;
  if (options.check && !options.manifest.empty()) return true;
  if (options.manifest.empty() || options.output.empty()) {
    error = "--manifest and --output are both needed";
    return false;
  }
  return true;
}

std::filesystem::path installedStub(std::string_view relative) {
  return (platform::ownExecutablePath().parent_path() / relative).lexically_normal();
}

int runAuthoringCommand(const AuthoringCommand& command, int argc, const char* const* argv) {
  CommandOptions options;
  std::string error;
  if (!parseCommandLine(argc, argv, options, error)) {
    std::cerr << command.name << ": " << error << "\n" << command.usage;
    return kExitUsage;
  }
  if (options.help) {
    std::cout << command.usage << command.help;
    return kExitDone;
  }
  if (options.version) {
    std::cout << command.name << " " << PROJECT_VERSION << "\n";
    return kExitDone;
  }
  if (!command.checks && (options.strict || options.check)) {
    std::cerr << command.name << ": unknown option " << (options.strict ? "--strict" : "--check")
              << "\n"
              << command.usage;
    return kExitUsage;
  }
  if (!options.inspect.empty()) return command.inspect(options.inspect) ? kExitDone : kExitBadInput;

  std::filesystem::path stub = options.stub;
  if (stub.empty()) {
    stub = installedStub(command.stubFromBin);
    if (!std::filesystem::is_regular_file(stub)) {
      std::cerr << command.name << ": no " << command.stubKind << " installed at "
                << platform::pathText(stub) << "; give one with --stub\n";
      return kExitBadInput;
    }
  }
  std::string message;
  Diagnostics diagnostics;
  const AuthoringCommand::Failure failure = command.build(options, stub, diagnostics, message);
  diagnostics.print(std::cerr, command.name, options.strict);
  switch (failure) {
    case AuthoringCommand::Failure::None:
      std::cout << message << "\n";
      return kExitDone;
    case AuthoringCommand::Failure::Checks:
      return kExitBadInput;
    case AuthoringCommand::Failure::Manifest:
      std::cerr << command.name << ": " << platform::pathText(options.manifest) << ": " << message
                << "\n";
      return kExitBadInput;
    case AuthoringCommand::Failure::Output:
      std::cerr << command.name << ": " << message << "\n";
      return kExitBadInput;
  }
  return kExitBadInput;
}

}  // namespace packtool
