/*
 * Gathers from the packed executable everything the page builders read, through one FileReader
 * handed to each table reader in turn. The recipe text is always read; in simple mode the function
 * returns right after it, leaving the field table, stylesheet and links empty. The first reader
 * that fails ends the read, and its failure is passed up unchanged.
 */
#include "quillstep/wizard/page_sources.h"

#include "platform/base/byte_io.h"
#include "platform/os/name_text.h"

#include <algorithm>

namespace quillstep {

BlockResult<PageSources> readPageSources(const std::filesystem::path& exe,
                                         const PackageHeader& header, bool simpleMode) {
  auto file = platform::FileReader::open(exe);
  if (!file) return platform::fail(BlockError::ExecutableUnreadable, platform::pathText(exe));

  PageSources sources;
  auto recipe = readRecipeTable(*file, header);
  if (!recipe) return recipe.failure();
  const StoredFile& text = recipe->files.front();
  auto bytes = file->readExact(text.absoluteOffset, text.size);
  // A short read of the recipe's stored bytes is reported as out of range, not as an unreadable
  // file.
  if (!bytes) return platform::fail(BlockError::RecipeOutOfRange, "recipe text is short");
  sources.recipeText = platform::textUpToNul(*bytes);
  if (simpleMode) return sources;

  auto fields = readFieldTable(*file, header);
  if (!fields) return fields.failure();
  sources.fieldTable = std::move(fields).value();
  auto style = readStyleText(*file, header);
  if (!style) return style.failure();
  sources.style = *style;
  auto links = readLinks(*file, header);
  if (!links) return links.failure();
  sources.links = std::move(links).value();
  return sources;
}

}  // namespace quillstep
