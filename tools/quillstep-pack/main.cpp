// quillstep-pack: packs a wizard (manifest + files) onto the Quillstep stub,
// or prints what a packed program holds.

#include <cstring>
#include <iostream>
#include <string>

#include "tools/quillstep-pack/manifest.h"
#include "tools/quillstep-pack/program_report.h"

namespace {

int usage() {
  std::cerr << "usage: quillstep-pack --stub STUB --manifest MANIFEST.json --output PROGRAM\n"
               "       quillstep-pack --inspect PROGRAM\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string stub, manifest, output, inspect;
  for (int i = 1; i < argc; ++i) {
    auto next = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    if (!std::strcmp(argv[i], "--stub")) {
      if (!next(stub)) return usage();
    } else if (!std::strcmp(argv[i], "--manifest")) {
      if (!next(manifest)) return usage();
    } else if (!std::strcmp(argv[i], "--output")) {
      if (!next(output)) return usage();
    } else if (!std::strcmp(argv[i], "--inspect")) {
      if (!next(inspect)) return usage();
    } else {
      return usage();
    }
  }
  if (!inspect.empty()) return packtool::inspectProgram(inspect, std::cout) ? 0 : 1;
  if (stub.empty() || manifest.empty() || output.empty()) return usage();

  packwriter::QuillstepPackage package;
  std::string error;
  if (!packtool::readManifest(manifest, package, error)) {
    std::cerr << "quillstep-pack: " << error << "\n";
    return 1;
  }
  auto written = packwriter::writeQuillstepProgram(stub, package, output);
  if (!written) {
    std::cerr << "quillstep-pack: " << written.failure().detail << "\n";
    return 1;
  }
  std::cout << "wrote " << output << " (" << *written << " bytes)\n";
  return 0;
}
