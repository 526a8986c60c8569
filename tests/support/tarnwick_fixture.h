#pragma once

#include <filesystem>

#include "tarnwick/package/viewer_records.h"
#include "tools/packwriter/tarnwick_package_writer.h"

namespace testing_support {

// A fresh stub's records, as the viewer's own data holds them before a merge.
tarnwick::ViewerRecords freshStubRecords();

// Bytes standing in for the viewer stub in core tests: filler with a fresh
// stub's records inside.
std::vector<std::uint8_t> fakeViewerStub();

// The records of a merged file, found by their markers, as the viewer would
// read them from its own data.
tarnwick::ViewerRecords recordsOf(const std::filesystem::path& ebook);

// Merges a package into fakeViewerStub() (or the given stub) at `ebook`.
void mergeEbook(const std::filesystem::path& ebook, const packwriter::TarnwickPackage& package,
                const std::filesystem::path& stub = {});

packwriter::TarnwickFile ebookFile(std::string name, std::string_view text);

}  // namespace testing_support
