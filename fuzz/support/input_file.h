#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace fuzzing {

// A file holding exactly the given bytes, for readers that open files by
// path. The same file is reused by every call; nothing when it cannot be
// written.
std::optional<std::filesystem::path> inputFile(const std::uint8_t* data, std::size_t size);

}  // namespace fuzzing
