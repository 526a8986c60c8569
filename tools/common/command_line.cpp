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

int runAuthoringCommand(const AuthoringCommand& command, int argc, const char* const* argv) {
  auto parsed = parseCommandLine(argc, argv);
  if (!parsed) {
    std::cerr << command.name << ": " << parsed.failure().detail << "\n" << command.usage;
    return kExitUsage;
  }
  CommandOptions& options = *parsed;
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
  // A try runs from a folder of its own in the user's private temporary
  // folder, under one name every time, so what the program writes under its
  // own name (a wizard's question pages) is replaced by the next try rather
  // than piling up.
  std::optional<std::filesystem::path> tryFolder;
  if (options.run) {
    auto temp = platform::userTempFolder();
    if (temp) tryFolder = platform::makeUniqueFolder(*temp, std::string(command.name) + "-try-");
    if (!tryFolder) {
      std::cerr << command.name << ": no private temporary folder to run from\n";
      return kExitBadInput;
    }
    options.output = *tryFolder / (std::string(command.name) + "-try");
  }
  if (!options.inspect.empty()) return command.inspect(options.inspect) ? kExitDone : kExitBadInput;

  std::filesystem::path stub = options.stub;
  if (stub.empty()) {
    stub = installedStub(command.stubFromBin);
    // Checking alone needs no stub; the checks of the stub itself are left out.
    if (options.check && !std::filesystem::is_regular_file(stub)) stub.clear();
    if (!options.check && !std::filesystem::is_regular_file(stub)) {
      std::cerr << command.name << ": no " << command.stubKind << " installed at "
                << platform::pathText(stub) << "; give one with --stub\n";
      return kExitBadInput;
    }
  }
  Diagnostics diagnostics;
  const BuildResult built = command.build(options, stub, diagnostics);
  diagnostics.print(std::cerr, command.name, options.strict);
  std::error_code ignored;
  if (!built) {
    if (tryFolder) std::filesystem::remove_all(*tryFolder, ignored);
    switch (built.code()) {
      case BuildStop::Checks:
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
  std::cout << *built << "\n";
  if (!options.run) return kExitDone;
  // The author's try: the program's own exit code comes back, and the
  // program goes once it has ended.
  std::cout.flush();
  const std::optional<int> code = platform::runAndWait(options.output);
  std::filesystem::remove_all(*tryFolder, ignored);
  if (!code) {
    std::cerr << command.name << ": cannot start " << platform::pathText(options.output) << "\n";
    return kExitBadInput;
  }
  return *code;
}

}  // namespace packtool
