#include "tools/common/command_line.h"

#include <cstring>
#include <iostream>
#include <optional>

#include "platform/os/name_text.h"
#include "platform/os/own_executable.h"
#include "platform/os/program_run.h"
#include "platform/os/temp_folder.h"

namespace packtool {

platform::Reported<CommandOptions> parseCommandLine(int argc, const char* const* argv) {
  using platform::failBecause;
  CommandOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      return options;
    }
    if (arg == "--version") {
      options.version = true;
      return options;
    }
    if (arg == "--strict" || arg == "--check" || arg == "--run") {
      (arg == "--strict" ? options.strict : arg == "--check" ? options.check : options.run) = true;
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
      return failBecause("unknown option " + std::string(arg));
    }
    if (i + 1 >= argc) {
      return failBecause(std::string(arg) + " needs a value");
    }
    *into = platform::pathFromAnsi(argv[++i]);
  }
  if (!options.inspect.empty()) return options;
  if (options.run && options.check) {
    return failBecause("--run and --check do not go together");
  }
  if (options.run && !options.output.empty()) {
    return failBecause("--run writes a program of its own; leave out --output");
  }
  if ((options.check || options.run) && !options.manifest.empty()) return options;
  if (options.manifest.empty() || options.output.empty()) {
    return failBecause("--manifest and --output are both needed");
  }
  return options;
}

std::filesystem::path installedStub(std::string_view relative) {
  return (platform::ownExecutablePath().parent_path() / relative).lexically_normal();
}

namespace {

// What the command answers without building: help, its version, an option
// it does not take, or an inspection. Nothing when it is to build.
std::optional<int> answerWithoutBuilding(const AuthoringCommand& command,
                                         const CommandOptions& options) {
  if (options.help) {
    std::cout << command.usage << command.help;
    return kExitDone;
  }
  if (options.version) {
    std::cout << command.name << " " << PROJECT_VERSION << "\n";
    return kExitDone;
  }
  if (!command.checks && (options.strict || options.check || options.run)) {
    std::cerr << command.name << ": unknown option "
              << (options.strict  ? "--strict"
                  : options.check ? "--check"
                                  : "--run")
              << "\n"
              << command.usage;
    return kExitUsage;
  }
  if (!options.inspect.empty()) return command.inspect(options.inspect) ? kExitDone : kExitBadInput;
  return std::nullopt;
}

// The stub given, or the one installed beside the command; empty when only
// checks were asked for and none is installed (the checks of the stub
// itself are then left out). Nothing, after saying so, when none is there.
std::optional<std::filesystem::path> stubToUse(const AuthoringCommand& command,
                                               const CommandOptions& options) {
  if (!options.stub.empty()) return options.stub;
  const std::filesystem::path stub = installedStub(command.stubFromBin);
  if (std::filesystem::is_regular_file(stub)) return stub;
  if (options.check) return std::filesystem::path();
  std::cerr << command.name << ": no " << command.stubKind << " installed at "
            << platform::pathText(stub) << "; give one with --stub\n";
  return std::nullopt;
}

// A try runs from a folder of its own in the user's private temporary
// folder, under one name every time, so what the program writes under its
// own name (a wizard's question pages) is replaced by the next try rather
// than piling up.
std::optional<std::filesystem::path> makeTryFolder(const AuthoringCommand& command) {
  auto temp = platform::userTempFolder();
  std::optional<std::filesystem::path> folder;
  if (temp) folder = platform::makeUniqueFolder(*temp, std::string(command.name) + "-try-");
  if (!folder) std::cerr << command.name << ": no private temporary folder to run from\n";
  return folder;
}

int reportStop(const AuthoringCommand& command, const CommandOptions& options,
               const BuildResult& built) {
  switch (built.code()) {
    case BuildStop::Checks:  // the diagnostics said it
      break;
    case BuildStop::Manifest:
      std::cerr << command.name << ": " << platform::pathText(options.manifest) << ": "
                << built.failure().detail << "\n";
      break;
    case BuildStop::Output:
      std::cerr << command.name << ": " << built.failure().detail << "\n";
      break;
  }
  return kExitBadInput;
}

// The author's try: the program's own exit code comes back.
int runTry(const AuthoringCommand& command, const std::filesystem::path& program) {
  std::cout.flush();
  const std::optional<int> code = platform::runAndWait(program);
  if (!code) {
    std::cerr << command.name << ": cannot start " << platform::pathText(program) << "\n";
    return kExitBadInput;
  }
  return *code;
}

}  // namespace

int runAuthoringCommand(const AuthoringCommand& command, int argc, const char* const* argv) {
  auto parsed = parseCommandLine(argc, argv);
  if (!parsed) {
    std::cerr << command.name << ": " << parsed.failure().detail << "\n" << command.usage;
    return kExitUsage;
  }
  CommandOptions& options = *parsed;
  if (auto answered = answerWithoutBuilding(command, options)) return *answered;
  const std::optional<std::filesystem::path> stub = stubToUse(command, options);
  if (!stub) return kExitBadInput;
  std::optional<std::filesystem::path> tryFolder;
  if (options.run) {
    tryFolder = makeTryFolder(command);
    if (!tryFolder) return kExitBadInput;
    options.output = *tryFolder / (std::string(command.name) + "-try");
  }

  Diagnostics diagnostics;
  const BuildResult built = command.build(options, *stub, diagnostics);
  diagnostics.print(std::cerr, command.name, options.strict);
  int exitCode = kExitDone;
  if (!built) {
    exitCode = reportStop(command, options, built);
  } else {
    std::cout << *built << "\n";
    if (options.run) exitCode = runTry(command, options.output);
  }
  // The tried program goes once it has ended, or when it was never made.
  std::error_code ignored;
  if (tryFolder) std::filesystem::remove_all(*tryFolder, ignored);
  return exitCode;
}

}  // namespace packtool
