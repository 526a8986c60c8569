// tarnwick-merge: merges an ebook (files, title, branding) into a copy of the
// Tarnwick stub, or prints what a merged viewer holds.

#include <filesystem>
#include <iostream>
#include <string>

#include "tools/common/command_line.h"
#include "tools/tarnwick-merge/merge_manifest.h"

namespace {

constexpr char kUsage[] =
    "usage: tarnwick-merge [--stub STUB] --manifest MANIFEST.json --output EBOOK\n"
    "       tarnwick-merge --inspect EBOOK\n"
    "       tarnwick-merge --help | --version\n";

constexpr char kHelp[] =
    "\n"
    "Merges an ebook's pages and files into the Tarnwick viewer: the result is one\n"
    "executable that shows the ebook.\n"
    "\n"
    "  --manifest FILE   the ebook, a JSON file; its file names are relative to it\n"
    "  --output FILE     the ebook program to write\n"
    "  --stub FILE       the Tarnwick viewer to merge into (default: the one\n"
    "                    installed with this command)\n"
    "  --inspect FILE    print the records and file table of a merged ebook\n"
    "\n"
    "Manifest keys: title, showMenu, files (the pages and other files, the start\n"
    "page first), branding. Unknown keys are refused. The README lists every key.\n"
    "\n"
    "Exit codes: 0 done, 1 bad input (the message names the file), 2 usage.\n"
    "\n"
    "Example:\n"
    "  tarnwick-merge --manifest notes/manifest.json --output garden-notes\n";

}  // namespace

int main(int argc, char** argv) {
  packtool::CommandOptions options;
  std::string error;
  if (!packtool::parseCommandLine(argc, argv, options, error)) {
    std::cerr << "tarnwick-merge: " << error << "\n" << kUsage;
    return packtool::kExitUsage;
  }
  if (options.help) {
    std::cout << kUsage << kHelp;
    return packtool::kExitDone;
  }
  if (options.version) {
    std::cout << "tarnwick-merge " << PROJECT_VERSION << "\n";
    return packtool::kExitDone;
  }
  if (!options.inspect.empty())
    return mergetool::inspectEbook(options.inspect, std::cout) ? packtool::kExitDone
                                                               : packtool::kExitBadInput;

  std::filesystem::path stub = options.stub;
  if (stub.empty()) {
    stub = packtool::installedStub(TARNWICK_STUB_FROM_BIN);
    if (!std::filesystem::is_regular_file(stub)) {
      std::cerr << "tarnwick-merge: no Tarnwick viewer installed at " << stub.string()
                << "; give one with --stub\n";
      return packtool::kExitBadInput;
    }
  }
  packwriter::TarnwickPackage package;
  if (!mergetool::readEbookManifest(options.manifest, package, error)) {
    std::cerr << "tarnwick-merge: " << options.manifest << ": " << error << "\n";
    return packtool::kExitBadInput;
  }
  auto written = packwriter::writeTarnwickEbook(stub, package, options.output);
  if (!written) {
    std::cerr << "tarnwick-merge: " << written.failure().detail << "\n";
    return packtool::kExitBadInput;
  }
  std::cout << "wrote " << options.output << " (" << *written << " bytes)\n";
  return packtool::kExitDone;
}
