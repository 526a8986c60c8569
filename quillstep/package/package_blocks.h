#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/result.h"
#include "platform/os/file_io.h"
#include "quillstep/package/package_image.h"

namespace quillstep {

// Readers of the variable-size blocks. Counts and sizes are taken as stored,
// but every table and every stored file must lie inside the executable; a
// block that does not is refused with a reason naming what ran out.

enum class BlockError {
  ExecutableUnreadable,
  RecipeOutOfRange,
  FieldsOutOfRange,
  ImageOutOfRange,
  StyleOutOfRange,
  LinksOutOfRange,
  AdDataOutOfRange,
};

// A stored file: its name and where its bytes lie in the executable.
struct StoredFile {
  std::string name;
  std::uint32_t offset = 0;  // as stored, relative to its block
  std::uint32_t size = 0;
  std::uint64_t absoluteOffset = 0;
};

struct RecipeTable {
  std::uint32_t fileCount = 0;
  std::vector<StoredFile> files;  // entry 0 is the recipe text; the rest are companions
};

struct FieldRecord {
  std::string name;
  std::string prompt;
  std::string imageLink;
  std::uint32_t extraBreaks = 0;
  std::uint32_t flags = 0;
  std::uint32_t imageIndex = 0;
};

struct FieldTable {
  std::vector<FieldRecord> fields;
  std::vector<StoredFile> images;
};

struct StyleText {
  std::uint32_t length = 0;
  std::uint64_t absoluteOffset = 0;  // first byte of the CSS text
};

struct LinkRecord {
  std::string name;
  std::string url;
};

struct AdDataHead {
  std::int32_t fileCount = 0;
  std::int32_t startIndex = 0;
  bool onlineUpdate = false;
  std::string onlineUrl;
  std::int32_t panelWidth = 0;
  std::int32_t panelHeight = 0;
};

struct AdData {
  AdDataHead head;
  std::vector<StoredFile> files;
};

template <typename T>
using BlockResult = platform::Result<T, BlockError>;

// Every entry of the RecipeBlock. Entry 0 must exist.
BlockResult<RecipeTable> readRecipeTable(const platform::FileReader& exe,
                                         const PackageHeader& header);
BlockResult<FieldTable> readFieldTable(const platform::FileReader& exe,
                                       const PackageHeader& header);
BlockResult<StyleText> readStyleText(const platform::FileReader& exe, const PackageHeader& header);
BlockResult<std::vector<LinkRecord>> readLinks(const platform::FileReader& exe,
                                               const PackageHeader& header);
// The advert head alone, and the head with its file table (every file's data
// inside the executable).
BlockResult<AdDataHead> readAdHead(const platform::FileReader& exe, const PackageHeader& header);
BlockResult<AdData> readAdData(const platform::FileReader& exe, const PackageHeader& header);

}  // namespace quillstep
