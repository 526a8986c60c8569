// quillstep-pack: packs a wizard (manifest + files) onto the Quillstep stub,
// or prints what a packed program holds.

#include <filesystem>
#include <iostream>
#include <string>

#include "tools/common/command_line.h"
#include "tools/quillstep-pack/manifest.h"
#include "tools/quillstep-pack/program_report.h"

namespace {

constexpr char kUsage[] =
    "usage: quillstep-pack [--stub STUB] --manifest MANIFEST.json --output PROGRAM\n"
    "       quillstep-pack --inspect PROGRAM\n"
    "       quillstep-pack --help | --version\n";

constexpr char kHelp[] =
    "\n"
    "Packs a wizard onto the Quillstep program: the result is one executable that\n"
    "asks the wizard's questions and writes its outputs.\n"
    "\n"
    "  --manifest FILE   the wizard, a JSON file; its file names are relative to it\n"
    "  --output FILE     the program to write\n"
    "  --stub FILE       the Quillstep program to pack onto (default: the one\n"
    "                    installed with this command)\n"
    "  --inspect FILE    print what a packed program holds\n"
    "\n"
    "Manifest keys: settings (title, windowWidth, windowHeight, outputButtons, ...),\n"
    "recipe (the output template), fields (the questions), companions, images,\n"
    "style, links, about, trailer, advert. Unknown keys are refused. The README\n"
    "lists every key.\n"
    "\n"
    "Exit codes: 0 done, 1 bad input (the message names the file), 2 usage.\n"
    "\n"
    "Example:\n"
    "  quillstep-pack --manifest letter/manifest.json --output letter-wizard\n";

}  // namespace

int main(int argc, char** argv) {
  packtool::CommandOptions options;
  std::string error;
  if (!packtool::parseCommandLine(argc, argv, options, error)) {
    std::cerr << "quillstep-pack: " << error << "\n" << kUsage;
    return packtool::kExitUsage;
  }
  if (options.help) {
    std::cout << kUsage << kHelp;
    return packtool::kExitDone;
  }
  if (options.version) {
    std::cout << "quillstep-pack " << PROJECT_VERSION << "\n";
    return packtool::kExitDone;
  }
  if (!options.inspect.empty())
    return packtool::inspectProgram(options.inspect, std::cout) ? packtool::kExitDone
                                                                : packtool::kExitBadInput;

  std::filesystem::path stub = options.stub;
  if (stub.empty()) {
    stub = packtool::installedStub(QUILLSTEP_STUB_FROM_BIN);
    if (!std::filesystem::is_regular_file(stub)) {
      std::cerr << "quillstep-pack: no Quillstep program installed at " << stub.string()
                << "; give one with --stub\n";
      return packtool::kExitBadInput;
    }
  }
  packwriter::QuillstepPackage package;
  if (!packtool::readManifest(options.manifest, package, error)) {
    std::cerr << "quillstep-pack: " << options.manifest << ": " << error << "\n";
    return packtool::kExitBadInput;
  }
  auto written = packwriter::writeQuillstepProgram(stub, package, options.output);
  if (!written) {
    std::cerr << "quillstep-pack: " << written.failure().detail << "\n";
    return packtool::kExitBadInput;
  }
  std::cout << "wrote " << options.output << " (" << *written << " bytes)\n";
  return packtool::kExitDone;
}
