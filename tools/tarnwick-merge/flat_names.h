#pragma once

#include <cstddef>
#include <filesystem>

#include "tools/packwriter/tarnwick_package_writer.h"

namespace mergetool {

// The viewer extracts every file flat, under its stored name, so a page that
// names "images/photo.png" for a file stored as "photo.png" would find
// nothing. The pages' references (href, src, CSS url(), relative to the page's
// own file, or to the manifest's folder for a page given as text) to files of
// the ebook are rewritten to their stored names; the author's files stay as
// they are. Returns how many references were rewritten.
std::size_t flattenFolderReferences(packwriter::TarnwickPackage& package,
                                    const std::filesystem::path& manifestFolder);

}  // namespace mergetool
