/*
 * Locates the package inside the executable and copies its fixed-size blocks into a PackageImage,
 * and also offers direct reads of the recipe text and of stored files. The header is found by
 * scanning the whole file. Its stored offsets then place the settings and about blocks, while the
 * trailer is always taken from the file's last bytes. Each step reopens the file, so loadPackage's
 * order matters only because later steps read offsets from the header that the first step filled.
 */
#include "quillstep/package/package_loader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/base/byte_io.h"

namespace quillstep {

namespace {

constexpr std::size_t kScanChunk = 1 << 20;
constexpr std::size_t kCheckAt = layout::header::checkValue.offset;
// The scan hunts with memchr for the low byte of the check value, which comes first in the
// little-endian word; only at those hits is a full header compared.
constexpr std::uint8_t kCheckFirstByte = layout::header::kCheckValue & 0xFF;

// p is a candidate header start; both the word at p+20 and the 16 magic bytes must match.
bool headerAt(const std::uint8_t* p) {
  return platform::decodeU32(p + kCheckAt) == layout::header::kCheckValue &&
         std::memcmp(p, layout::header::kMagic.data(), layout::header::kMagic.size()) == 0;
}

template <std::uint32_t N>
void readBlockAt(const platform::FileReader& file, std::uint64_t offset, RawBlock<N>& block) {
  // Only what arrives is overwritten; the rest of the part stays as it was.
  std::array<std::uint8_t, N> buf;
  std::size_t got = file.readAt(offset, buf);
  std::copy_n(buf.begin(), got, block.bytes().begin());
}

}  // namespace

std::optional<std::uint64_t> scanForPackageHeader(const platform::FileReader& file) {
  const std::uint64_t size = file.size();
  if (size < layout::header::kSize) return std::nullopt;
  const std::uint64_t lastPos = size - layout::header::kSize;
  // Chunk size plus 51 bytes, so a header starting at a chunk's last position still fits whole in
  // the buffer and no position is missed at a boundary.
  std::vector<std::uint8_t> buf(kScanChunk + layout::header::kSize - 1);

  // Each chunk tests start positions base..base+kScanChunk-1; consecutive reads overlap by 51
  // bytes.
  for (std::uint64_t base = 0; base <= lastPos; base += kScanChunk) {
    std::size_t got = file.readAt(base, buf);
    if (got < layout::header::kSize) return std::nullopt;
    // Positions base..last of this chunk whose 52 bytes are all in the buffer.
    std::uint64_t last = std::min<std::uint64_t>(base + kScanChunk - 1, lastPos);
    // Clamp to starts whose whole header the read delivered. Example: got = 100 at base 0 gives
    // last = 48.
    last = std::min<std::uint64_t>(last, base + got - layout::header::kSize);
    const std::uint8_t* data = buf.data();
    // Indices are those of the check byte, 20 past each start, so start s is tested at buffer
    // index s - base + 20; `to` is one past the last such index.
    std::size_t from = kCheckAt;
    const std::size_t to = static_cast<std::size_t>(last - base) + kCheckAt + 1;
    while (from < to) {
      const void* hit = std::memchr(data + from, kCheckFirstByte, to - from);
      if (!hit) break;
      std::size_t at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - data);
      // from starts at kCheckAt, so at >= kCheckAt and the subtraction cannot underflow.
      if (headerAt(data + at - kCheckAt)) return base + at - kCheckAt;
      from = at + 1;
    }
    // When fewer bytes arrived than the size promised, later chunks would start past the real end,
    // so the scan stops.
    if (last < base + kScanChunk - 1 && last < lastPos) return std::nullopt;  // file shrank
  }
  return std::nullopt;
}

bool findPackageHeader(const std::filesystem::path& exe, PackageImage& image) {
  auto file = platform::FileReader::open(exe);
  std::optional<std::uint64_t> at;
  // An executable that cannot be opened leaves `at` empty, and the header is zeroed just as for a
  // file with no header.
  if (file) at = scanForPackageHeader(*file);
  if (!at) {
    image.header.clear();
    return false;
  }
  readBlockAt(*file, *at, image.header);
  return true;
}

bool loadSettings(const std::filesystem::path& exe, PackageImage& image) {
  auto file = platform::FileReader::open(exe);
  if (!file) return false;
  // A settings block cut off by the end of the file keeps its earlier bytes beyond the cut.
  readBlockAt(*file, image.header.settingsOffset(), image.settings);
  return true;
}

bool loadAbout(const std::filesystem::path& exe, PackageImage& image) {
  auto file = platform::FileReader::open(exe);
  if (!file) return false;
  readBlockAt(*file, image.header.aboutOffset(), image.about);
  return true;
}

bool loadTrailer(const std::filesystem::path& exe, PackageImage& image) {
  auto file = platform::FileReader::open(exe);
  if (!file) return false;
  // A file shorter than the trailer has no place to seek to; its defaults stay.
  if (file->size() >= layout::trailer::kSize)
    readBlockAt(*file, file->size() - layout::trailer::kSize, image.trailer);
  return true;
}

bool loadPackage(const std::filesystem::path& exe, PackageImage& image) {
  // && short-circuits, so a failed step leaves later blocks untouched. The header must come first
  // because loadSettings and loadAbout take their offsets from it.
  return findPackageHeader(exe, image) && loadSettings(exe, image) && loadAbout(exe, image) &&
         loadTrailer(exe, image);
}

std::string readRecipeText(const std::filesystem::path& exe, const PackageHeader& header) {
  auto file = platform::FileReader::open(exe);
  if (!file) return {};
  // Entry 0 follows the 8-byte head. Its stored offset is relative to the block, e.g. recipeOffset
  // 1000 with stored offset 276 puts the text at 1276.
  const std::uint64_t entryAt = std::uint64_t{header.recipeOffset()} + layout::recipe::kHeadSize;
  auto entry = file->readExact(entryAt, layout::entry::kSize);
  if (!entry) return {};
  platform::ByteReader r(*entry);
  const std::uint64_t dataAt =
      std::uint64_t{header.recipeOffset()} + r.u32Or0(layout::entry::offset);
  auto data = file->readExact(dataAt, r.u32Or0(layout::entry::size));
  if (!data) return {};
  return platform::textUpToNul(*data);
}

bool extractStoredFile(const std::filesystem::path& exe, const std::filesystem::path& target,
                       std::uint64_t offset, std::uint64_t size) {
  auto file = platform::FileReader::open(exe);
  if (!file) return false;
  platform::createFoldersAlong(target);
  auto out = platform::FileWriter::create(target);
  if (!out) return false;
  // Anything short of `size` copied bytes counts as failure, but the writer is still closed below.
  const bool copied = file->copyTo(*out, offset, size, kStoredFileChunk) == size;
  // close runs before copied is tested, so the target is closed even after a short copy, and a
  // failed close fails the call even after a full copy.
  return out->close() && copied;
}

}  // namespace quillstep
