#pragma once

#include <filesystem>
#include <string>

#include "tools/common/diagnostics.h"
#include "tools/packwriter/tarnwick_package_writer.h"

namespace mergetool {

// The files of one merge: the manifest, the stub and the ebook to write
// (empty when only checking).
struct MergePlaces {
  std::filesystem::path manifest;
  std::filesystem::path stub;
  std::filesystem::path output;
  // The address form links start with ("http://forms.example/"); empty:
  // form links are not checked.
  std::string formLinkBase = {};
};

// The mistakes that would reach the reader. Errors: no files or no page, more
// files than the viewer holds, a stored name the viewer passes over (it
// extracts every file flat, under its own name), two files under one name
// or names differing only in case, an output that is an input. Warnings: a
// link or source in a page to a file the ebook does not hold, a form link
// naming no file of the ebook, and a page that no page reaches from the
// start page.
void checkEbook(const packwriter::TarnwickPackage& package, const MergePlaces& places,
                packtool::Diagnostics& diagnostics);

}  // namespace mergetool
