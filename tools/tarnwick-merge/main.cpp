// tarnwick-merge: merges an ebook (files, title, branding) into a copy of the
// Tarnwick stub, or prints what a merged viewer holds.

#include <cstring>
#include <iostream>
#include <string>

#include "tools/tarnwick-merge/merge_manifest.h"

namespace {
int usage() {
  std::cerr << "usage: tarnwick-merge --stub STUB --manifest MANIFEST.json --output EBOOK\n"
               "       tarnwick-merge --inspect EBOOK\n";
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  std::string stub, manifest, output, inspect;
  for (int i = 1; i < argc; ++i) {
    std::string* into = nullptr;
    if (!std::strcmp(argv[i], "--stub"))
      into = &stub;
    else if (!std::strcmp(argv[i], "--manifest"))
      into = &manifest;
    else if (!std::strcmp(argv[i], "--output"))
      into = &output;
    else if (!std::strcmp(argv[i], "--inspect"))
      into = &inspect;
    if (!into || i + 1 >= argc) return usage();
    *into = argv[++i];
  }
  if (!inspect.empty()) return mergetool::inspectEbook(inspect, std::cout) ? 0 : 1;
  if (stub.empty() || manifest.empty() || output.empty()) return usage();
  packwriter::TarnwickPackage package;
  std::string error;
  if (!mergetool::readEbookManifest(manifest, package, error)) {
    std::cerr << "tarnwick-merge: " << error << "\n";
    return 1;
  }
  auto written = packwriter::writeTarnwickEbook(stub, package, output);
  if (!written) {
    std::cerr << "tarnwick-merge: " << written.failure().detail << "\n";
    return 1;
  }
  std::cout << "wrote " << output << " (" << *written << " bytes)\n";
  return 0;
}
