/*
 * Decodes the records the merge command filled into plain values (the file table, the ebook title,
 * the referral text) and judges the file names in the table. readFileTable decodes only as many
 * entries as the clamped count allows, and checkTable then refuses the raw count or any entry that
 * cannot be read from the executable. A name is only written when it has its end and is a plain
 * file name.
 */
#include "tarnwick/package/viewer_records.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/base/ascii.h"
#include "platform/os/name_text.h"

namespace tarnwick {

namespace L = layout;
using platform::ByteReader;

FileTable readFileTable(std::span<const std::uint8_t, L::files::kSize> record) {
  ByteReader r(record);
  FileTable t;
  // The table counts as merged unless its entries still begin with the placeholder text the stub
  // is built with.
  t.merged =
      std::memcmp(record.data() + L::files::kEntriesAt, L::files::kUnmergedPlaceholder.data(),
                  L::files::kUnmergedPlaceholder.size()) != 0;
  t.fileCount = static_cast<std::int32_t>(r.u32Or0(L::files::fileCount));
  t.showMenu = r.u32Or0(L::files::showMenu) != 0;
  // A negative count reads no entries and a count over 100 reads 100, while fileCount keeps the
  // raw value for checkTable. For example, a count of 250 decodes 100 entries and is then refused.
  const std::int32_t used = std::clamp<std::int32_t>(t.fileCount, 0, L::files::kMaxEntries);
  for (std::int32_t i = 0; i < used; ++i) {
    // The last entry ends at 160 + 100 × 100 = 10160, inside the 10224-byte record.
    auto slice = r.slice(L::files::kEntriesAt + static_cast<std::uint32_t>(i) * L::entry::kSize,
                         L::entry::kSize);
    ByteReader e(*slice);
    FileEntry entry;
    entry.fileOffset = static_cast<std::int32_t>(e.u32Or0(L::entry::fileOffset));
    entry.fileSize = static_cast<std::int32_t>(e.u32Or0(L::entry::fileSize));
    entry.fileName = e.text(L::entry::fileName);
    entry.nameTerminated = e.textTerminated(L::entry::fileName);
    t.entries.push_back(std::move(entry));
  }
  return t;
}

std::string ebookTitle(std::span<const std::uint8_t, L::title::kSize> record) {
  ByteReader r(record);
  if (r.u32Or0(L::title::untitled) != 0) return "Ebook";
  return r.text(L::title::title);
}

std::string referralTemplate(std::span<const std::uint8_t, L::referral::kSize> slot) {
  return ByteReader(slot).text({0, L::referral::kSize});
}

// The extension keeps its dot and is lower-cased; a name with no dot comes back whole, so "README"
// gives "readme".
std::string extensionOf(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return platform::asciiLowerCopy(dot == std::string_view::npos ? name : name.substr(dot));
}

bool isPageName(std::string_view name) {
  const std::string ext = extensionOf(name);
  return ext == ".htm" || ext == ".html";
}

bool PackageHasProgram(const FileTable& table) {
  if (!table.merged) return false;
  return std::any_of(table.entries.begin(), table.entries.end(),
                     [](const FileEntry& e) { return extensionOf(e.fileName) == ".exe"; });
}

bool isPlainFileName(std::string_view name) {
  return platform::isCreatableName(platform::pathFromAnsi(name));
}

bool isWritableEntry(const FileEntry& entry) {
  return entry.nameTerminated && isPlainFileName(entry.fileName);
}

// A name counts only if its entry was written, so a same-named entry with an unterminated or
// non-plain name does not match.
bool isExtractedFile(const FileTable& table, std::string_view name) {
  if (!table.merged) return false;
  return std::any_of(table.entries.begin(), table.entries.end(),
                     [&](const FileEntry& e) { return e.fileName == name && isWritableEntry(e); });
}

platform::Reported<platform::Done> checkTable(const FileTable& table, std::uint64_t exeSize) {
  using platform::failBecause;
  if (table.fileCount > static_cast<std::int32_t>(L::files::kMaxEntries))
    return failBecause("The file table lists " + std::to_string(table.fileCount) +
                       " files; an ebook holds at most 100.");
  for (std::size_t i = 0; i < table.entries.size(); ++i) {
    const FileEntry& e = table.entries[i];
    const std::string which = "File " + std::to_string(i + 1) + " of the ebook";
    if (!e.nameTerminated) return failBecause(which + " has a name without an end.");
    // Offset and size are read as signed, so stored values of 2^31 or more show as negative and
    // are refused before the range test.
    if (e.fileOffset < 0 || e.fileSize < 0 ||
        !platform::fitsWithin(static_cast<std::uint64_t>(e.fileOffset),
                              static_cast<std::uint64_t>(e.fileSize), exeSize))
      return failBecause(which + " (\"" + e.fileName +
                         "\") lies beyond the end of the program file.");
  }
  return platform::Done{};
}

}  // namespace tarnwick
