#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "tools/packwriter/quillstep_package_writer.h"

namespace testing_support {

// A small valid wizard: one recipe with two fields, a companion file, an
// image, a stylesheet and a link variable.
packwriter::QuillstepPackage sampleWizard();

// Bytes that stand in for a stub executable in core tests: `size` bytes of a
// repeating pattern that holds no package header.
std::vector<std::uint8_t> fakeStub(std::size_t size);

// Writes fakeStub(stubSize) followed by the package to `program`; returns the
// whole file's bytes.
std::vector<std::uint8_t> packProgram(const std::filesystem::path& program,
                                      const packwriter::QuillstepPackage& package,
                                      std::size_t stubSize = 4096);

}  // namespace testing_support
