/*
 * Reads the fixed-layout blocks of a package out of the executable: the recipe table, the field
 * records with their image table, the place of the style text, the links and the advert data. Each
 * reader starts at an offset from the PackageHeader, reads a head of known size, then checks every
 * span derived from a stored count against the file size before reading it. A corrupt count
 * therefore yields a BlockError whose message names the block, offset, size and file size. The
 * recipe, image and advert file tables share readEntries, whose entry offsets are relative to the
 * start of their own block.
 */
#include "quillstep/package/package_blocks.h"

#include <algorithm>
#include <string>

#include "platform/base/byte_io.h"

namespace quillstep {

namespace {

using platform::ByteReader;
using platform::fail;
using platform::fitsWithin;
namespace L = layout;

// Builds the out-of-range message shared by every reader, giving the offset, the span size and the
// file size in bytes.
std::string where(const char* what, std::uint64_t offset, std::uint64_t size,
                  std::uint64_t fileSize) {
  return std::string(what) + " at " + std::to_string(offset) + " (" + std::to_string(size) +
         " bytes) runs past the end of the file (" + std::to_string(fileSize) + " bytes)";
}

// Reads a table of `count` entries (L::entry::kSize bytes each) at `tableAt`; every entry's data,
// relative to `blockAt`, must lie inside the file.
BlockResult<std::vector<StoredFile>> readEntries(const platform::FileReader& exe,
                                                 std::uint64_t tableAt, std::uint64_t count,
                                                 std::uint64_t blockAt, BlockError error,
                                                 const char* what) {
  const std::uint64_t tableSize = count * L::entry::kSize;
  // The count test comes first and short-circuits: count * kSize can wrap in 64 bits for a huge
  // stored count, so any count larger than the file could hold is rejected before the wrapped
  // tableSize is used.
  if (count > exe.size() / L::entry::kSize || !fitsWithin(tableAt, tableSize, exe.size()))
    return fail(error, where(what, tableAt, tableSize, exe.size()));
  // The whole table is read at once and then sliced into one entry per step.
  auto table = exe.readExact(tableAt, tableSize);
  if (!table) return fail(error, std::string(what) + " could not be read");
  std::vector<StoredFile> files;
  files.reserve(static_cast<std::size_t>(count));
  for (std::uint64_t i = 0; i < count; ++i) {
    auto slice = ByteReader(*table).slice(i * L::entry::kSize, L::entry::kSize);
    ByteReader e(*slice);
    StoredFile f;
    f.name = e.text(L::entry::name);
    f.offset = e.u32Or0(L::entry::offset);
    f.size = e.u32Or0(L::entry::size);
    // Entry offsets are relative to blockAt, the start of the owning block, not to the table:
    // blockAt 5000 and offset 40 give absolute offset 5040.
    f.absoluteOffset = blockAt + f.offset;
    // Every entry's data is checked here, so callers can read absoluteOffset and size as they
    // stand; the first bad entry fails the whole table, with its index and name in the message.
    if (!fitsWithin(f.absoluteOffset, f.size, exe.size()))
      return fail(error, std::string(what) + " entry " + std::to_string(i) + " \"" + f.name +
                             "\": " + where("data", f.absoluteOffset, f.size, exe.size()));
    files.push_back(std::move(f));
  }
  return files;
}

}  // namespace

BlockResult<RecipeTable> readRecipeTable(const platform::FileReader& exe,
                                         const PackageHeader& header) {
  const std::uint64_t at = header.recipeOffset();
  auto head = exe.readExact(at, L::recipe::kHeadSize);
  if (!head)
    return fail(BlockError::RecipeOutOfRange,
                where("recipe head", at, L::recipe::kHeadSize, exe.size()));
  RecipeTable table;
  table.fileCount = ByteReader(*head).u32Or0(L::recipe::fileCount);
  // Entry 0 is read even when a producer stored a count of 0.
  const std::uint64_t count = std::max<std::uint32_t>(table.fileCount, 1);
  // The table follows the head directly, and its entries are relative to the recipe block start,
  // at.
  auto files = readEntries(exe, at + L::recipe::kHeadSize, count, at, BlockError::RecipeOutOfRange,
                           "recipe table");
  if (!files) return files.failure();
  table.files = std::move(files).value();
  return table;
}

BlockResult<FieldTable> readFieldTable(const platform::FileReader& exe,
                                       const PackageHeader& header) {
  const std::uint64_t at = header.fieldsOffset();
  auto head = exe.readExact(at, L::fields::kHeadSize);
  if (!head)
    return fail(BlockError::FieldsOutOfRange,
                where("field head", at, L::fields::kHeadSize, exe.size()));
  ByteReader h(*head);
  // Counts are widened to 64 bits, so count times record size is not computed in 32 bits.
  const std::uint64_t imageCount = h.u32Or0(L::fields::imageCount);
  const std::uint64_t fieldCount = h.u32Or0(L::fields::fieldCount);
  const std::uint64_t recordsAt = at + L::fields::kHeadSize;
  const std::uint64_t recordsSize = fieldCount * L::field::kSize;
  // Checking the whole record span first also bounds the reserve below by the file size.
  if (!fitsWithin(recordsAt, recordsSize, exe.size()))
    return fail(BlockError::FieldsOutOfRange,
                where("field records", recordsAt, recordsSize, exe.size()));

  FieldTable table;
  table.fields.reserve(static_cast<std::size_t>(fieldCount));
  // One buffer is reused, and each record is read separately rather than the span as one block.
  std::vector<std::uint8_t> record(L::field::kSize);
  for (std::uint64_t i = 0; i < fieldCount; ++i) {
    // The span was checked, but a read can still come back short; that fails the table, with the
    // record's index.
    if (exe.readAt(recordsAt + i * L::field::kSize, record) != record.size())
      return fail(BlockError::FieldsOutOfRange, "field record " + std::to_string(i) + " is short");
    ByteReader r(record);
    FieldRecord f;
    f.name = r.text(L::field::name);
    f.prompt = r.text(L::field::prompt);
    f.imageLink = r.text(L::field::imageLink);
    f.extraBreaks = r.u32Or0(L::field::extraBreaks);
    f.flags = r.u32Or0(L::field::flags);
    f.imageIndex = r.u32Or0(L::field::imageIndex);
    table.fields.push_back(std::move(f));
  }
  // The image table starts right after the last field record, and its entry offsets are relative
  // to the field block start, at, not to the table.
  auto images = readEntries(exe, recordsAt + recordsSize, imageCount, at,
                            BlockError::ImageOutOfRange, "image table");
  if (!images) return images.failure();
  table.images = std::move(images).value();
  return table;
}

BlockResult<StyleText> readStyleText(const platform::FileReader& exe, const PackageHeader& header) {
  const std::uint64_t at = header.styleOffset();
  auto head = exe.readExact(at, L::style::kHeadSize);
  if (!head)
    return fail(BlockError::StyleOutOfRange,
                where("style head", at, L::style::kHeadSize, exe.size()));
  StyleText style;
  style.length = ByteReader(*head).u32Or0(L::style::length);
  // Only locates the style text: its offset and length are checked against the file, and the text
  // itself is left for the caller to read.
  style.absoluteOffset = at + L::style::kHeadSize;
  if (!fitsWithin(style.absoluteOffset, style.length, exe.size()))
    return fail(BlockError::StyleOutOfRange,
                where("style text", style.absoluteOffset, style.length, exe.size()));
  return style;
}

BlockResult<std::vector<LinkRecord>> readLinks(const platform::FileReader& exe,
                                               const PackageHeader& header) {
  const std::uint64_t at = header.linksOffset();
  auto head = exe.readExact(at, L::links::kHeadSize);
  if (!head)
    return fail(BlockError::LinksOutOfRange,
                where("link head", at, L::links::kHeadSize, exe.size()));
  const std::uint64_t count = ByteReader(*head).u32Or0(L::links::linkCount);
  const std::uint64_t recordsAt = at + L::links::kHeadSize;
  // As with fields, the count is 64-bit, and the whole record span is checked before any record is
  // read or space is reserved.
  const std::uint64_t size = count * L::link::kSize;
  if (!fitsWithin(recordsAt, size, exe.size()))
    return fail(BlockError::LinksOutOfRange, where("link records", recordsAt, size, exe.size()));
  std::vector<LinkRecord> links;
  links.reserve(static_cast<std::size_t>(count));
  std::vector<std::uint8_t> record(L::link::kSize);
  for (std::uint64_t i = 0; i < count; ++i) {
    if (exe.readAt(recordsAt + i * L::link::kSize, record) != record.size())
      return fail(BlockError::LinksOutOfRange, "link record " + std::to_string(i) + " is short");
    ByteReader r(record);
    // Each record gives a name and then a url.
    links.push_back({r.text(L::link::name), r.text(L::link::url)});
  }
  return links;
}

BlockResult<AdDataHead> readAdHead(const platform::FileReader& exe, const PackageHeader& header) {
  const std::uint64_t at = header.adDataOffset();
  // Producers write an empty advert block as zero bytes: it starts where the
  // recipe block does.
  if (at == header.recipeOffset()) return AdDataHead{};
  auto headBytes = exe.readExact(at, L::addata::kHeadSize);
  if (!headBytes)
    return fail(BlockError::AdDataOutOfRange,
                where("advert head", at, L::addata::kHeadSize, exe.size()));
  ByteReader h(*headBytes);
  AdDataHead head;
  // Stored 32-bit values are cast to int32, so a value above INT32_MAX comes out negative;
  // readAdData reads no table for a count that is not positive.
  head.fileCount = static_cast<std::int32_t>(h.u32Or0(L::addata::fileCount));
  head.startIndex = static_cast<std::int32_t>(h.u32Or0(L::addata::startIndex));
  // Any nonzero stored flag means online update is on.
  head.onlineUpdate = h.u32Or0(L::addata::onlineUpdate) != 0;
  head.onlineUrl = h.text(L::addata::onlineUrl);
  head.panelWidth = static_cast<std::int32_t>(h.u32Or0(L::addata::panelWidth));
  head.panelHeight = static_cast<std::int32_t>(h.u32Or0(L::addata::panelHeight));
  return head;
}

BlockResult<AdData> readAdData(const platform::FileReader& exe, const PackageHeader& header) {
  auto head = readAdHead(exe, header);
  if (!head) return head.failure();
  AdData ad;
  ad.head = std::move(head).value();
  // Only a positive count reads an advert table; an empty block, or a count of 0 or less, leaves
  // files empty.
  if (ad.head.fileCount > 0) {
    const std::uint64_t at = header.adDataOffset();
    // The table follows the advert head, and its entry offsets are relative to the advert block
    // start, at.
    auto files =
        readEntries(exe, at + L::addata::kHeadSize, static_cast<std::uint64_t>(ad.head.fileCount),
                    at, BlockError::AdDataOutOfRange, "advert table");
    if (!files) return files.failure();
    ad.files = std::move(files).value();
  }
  return ad;
}

}  // namespace quillstep
