/*
 * Produces a Tarnwick ebook by editing three fixed-size records inside a copy of the stub and
 * appending the ebook's files after the stub's last byte. findRecord locates each record by a
 * marker that opens it and repeats at a known distance. fillTarnwickRecords then clears and
 * refills the title, branding and file-table records in place. Because the file table holds
 * absolute offsets, writeTarnwickEbook learns every file's size before writing anything, then
 * writes the stub and the files in table order.
 */
#include "tools/packwriter/tarnwick_package_writer.h"
#include "platform/os/name_text.h"
#include "tools/packwriter/record_filler.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/base/byte_io.h"
#include "platform/base/crc32.h"
#include "platform/os/file_io.h"
#include "tarnwick/package/viewer_layout.h"

namespace packwriter {

namespace {

namespace L = tarnwick::layout;
using platform::fail;

}  // namespace

WriteResult<std::size_t> findRecord(std::span<const std::uint8_t> stub, std::string_view marker,
                                    std::uint32_t endAt) {
  std::optional<std::size_t> found;
  const auto* data = stub.data();
  // The loop bound leaves room for both marker copies, and memchr jumps straight to the next byte
  // equal to the marker's first byte instead of comparing at every position.
  for (std::size_t p = 0; p + endAt + marker.size() <= stub.size(); ++p) {
    const void* hit = std::memchr(data + p, marker[0], stub.size() - p);
    if (!hit) break;
    p = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - data);
    // The jump may land too close to the end for the closing copy to fit, which ends the scan.
    if (p + endAt + marker.size() > stub.size()) break;
    // A position counts only if the marker appears both here and endAt bytes further on. With a
    // 16-byte marker and an endAt of 500, bytes p to p+15 and p+500 to p+515 must both match.
    if (std::memcmp(data + p, marker.data(), marker.size()) == 0 &&
        std::memcmp(data + p + endAt, marker.data(), marker.size()) == 0) {
      // The scan goes on past the first match, so a stub holding the record twice is refused
      // rather than filled at either place.
      if (found) return fail(WriteError::StubNotRecognized, "a record appears twice in the stub");
      found = p;
    }
  }
  // Only the first 8 bytes of the marker go into the message.
  if (!found)
    return fail(WriteError::StubNotRecognized,
                "no record marked \"" + std::string(marker.substr(0, 8)) + "...\" in the stub");
  return *found;
}

namespace {

using Record = std::span<std::uint8_t>;

// Between the markers everything is written afresh.
void clearInside(Record record, std::uint32_t endAt) {
  // Starts after the opening marker and stops at endAt, so both marker copies survive. Every field
  // in between is zeroed, so no stub default remains in a field the fill skips, such as the title
  // text of an untitled ebook.
  std::fill(record.begin() + L::kMarkerSize, record.begin() + endAt, std::uint8_t{0});
}

// A CRC-32 over bytes from to to-1 of the record, taken from the record as it is at the moment of
// the call.
std::uint32_t integrityOf(Record record, std::uint32_t from, std::uint32_t to) {
  return platform::crc32(record.subspan(from, to - from));
}

WriteResult<platform::Done> fillTitle(Record record, const std::optional<std::string>& title) {
  clearInside(record, L::title::kEndMarkerAt);
  RecordFiller t(record);
  t.flag(L::title::untitled, !title);
  if (title) t.text(L::title::title, *title, "title");
  // Taken after every other field is filled, so it reflects the record's final contents within the
  // checked range.
  t.word(L::title::integrityValue,
         integrityOf(record, L::title::kCheckedFrom, L::title::kCheckedTo));
  return t.result();
}

WriteResult<platform::Done> fillBranding(Record record, const TarnwickBranding& b) {
  clearInside(record, L::branding::kEndMarkerAt);
  RecordFiller r(record);
  r.flag(L::branding::unbranded, b.unbranded);
  r.number(L::branding::memberNumber, b.memberNumber);
  r.number(L::branding::advertMode, b.advertMode);
  r.flag(L::branding::showBlockC, b.showBlockC);
  r.text(L::branding::cbId, b.cbId, "cbId");
  r.text(L::branding::turboId, b.turboId, "turboId");
  r.text(L::branding::brandName, b.brandName, "brandName");
  r.text(L::branding::brandLink, b.brandLink, "brandLink");
  r.text(L::branding::advertTitle, b.advertTitle, "advertTitle");
  r.text(L::branding::advertLink, b.advertLink, "advertLink");
  r.text(L::branding::advertText, b.advertText, "advertText");
  // Computed last for the same reason as in fillTitle.
  r.word(L::branding::integrityValue,
         integrityOf(record, L::branding::kCheckedFrom, L::branding::kCheckedTo));
  return r.result();
}

// The file table for files stored one after another from `firstOffset`.
WriteResult<platform::Done> fillFileTable(Record record, const TarnwickPackage& p,
                                          const std::vector<std::uint64_t>& sizes,
                                          std::uint64_t firstOffset) {
  clearInside(record, L::files::kEndMarkerAt);
  RecordFiller f(record);
  f.number(L::files::fileCount, static_cast<std::int32_t>(p.files.size()));
  f.flag(L::files::showMenu, p.showMenu);
  // Offsets start at firstOffset and advance by each size, in the order the files are later
  // written. Example: a stub of 800000 bytes with files of 120 and 40 bytes gives offsets 800000
  // and 800120.
  std::uint64_t offset = firstOffset;
  for (std::size_t i = 0; i < p.files.size(); ++i) {
    // Offsets and sizes are signed 32-bit fields, so a file ending past 2147483647 stops the fill
    // with TooLarge.
    if (offset + sizes[i] > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
      return fail(WriteError::TooLarge, "the ebook would pass 2 GiB");
    // Entries are fixed-size slots starting at kEntriesAt; each field sits at the slot start plus
    // that field's offset within an entry.
    const std::uint32_t at = L::files::kEntriesAt + static_cast<std::uint32_t>(i) * L::entry::kSize;
    f.number({at + L::entry::fileOffset.offset, 4}, static_cast<std::int32_t>(offset));
    f.number({at + L::entry::fileSize.offset, 4}, static_cast<std::int32_t>(sizes[i]));
    f.text({at + L::entry::fileName.offset, L::entry::fileName.size}, p.files[i].name, "file name");
    offset += sizes[i];
  }
  return f.result();
}

}  // namespace

WriteResult<std::size_t> fillTarnwickRecords(std::vector<std::uint8_t>& stub,
                                             const TarnwickPackage& p,
                                             const std::vector<std::uint64_t>& sizes) {
  // All three records are looked up before any result is checked, and failures are reported in the
  // order title, branding, files.
  auto title = findRecord(stub, L::title::kMarker, L::title::kEndMarkerAt);
  auto branding = findRecord(stub, L::branding::kMarker, L::branding::kEndMarkerAt);
  auto files = findRecord(stub, L::files::kMarker, L::files::kEndMarkerAt);
  if (!title) return title.failure();
  if (!branding) return branding.failure();
  if (!files) return files.failure();
  // Checked before filling, since the table has room for only kMaxEntries slots.
  if (p.files.size() > L::files::kMaxEntries)
    return fail(WriteError::TooLarge, "an ebook holds at most 100 files");

  const Record stubBytes(stub);
  // The files follow the stub directly, so the first offset is the stub's size. All three fills
  // run, in list order, before any result is checked, so the stub may already be partly filled
  // when a failure is returned.
  const auto filled = {
      fillTitle(stubBytes.subspan(*title, L::title::kSize), p.title),
      fillBranding(stubBytes.subspan(*branding, L::branding::kSize), p.branding),
      fillFileTable(stubBytes.subspan(*files, L::files::kSize), p, sizes, stub.size()),
  };
  for (const auto& result : filled)
    if (!result) return result.failure();
  // The file table's position in the stub is the success value.
  return *files;
}

WriteResult<std::uint64_t> writeTarnwickEbook(const std::filesystem::path& stubPath,
                                              const TarnwickPackage& p,
                                              const std::filesystem::path& output) {
  auto stub = platform::readWholeFile(stubPath);
  if (!stub)
    return fail(WriteError::StubUnreadable, "cannot read the stub " + platform::pathText(stubPath));
  // Sizes come first because the table inside the stub needs them before the stub is written. A
  // file held in memory uses its byte count, and a source file uses its size on disk.
  std::vector<std::uint64_t> sizes;
  for (const TarnwickFile& file : p.files) {
    if (file.source.empty()) {
      sizes.push_back(file.bytes.size());
      continue;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(file.source, ec);
    if (ec)
      return fail(WriteError::FileUnreadable, "cannot read " + platform::pathText(file.source));
    sizes.push_back(size);
  }
  auto filled = fillTarnwickRecords(*stub, p, sizes);
  if (!filled) return filled.failure();

  auto out = platform::FileWriter::create(output);
  if (!out || !out->write(*stub))
    return fail(WriteError::OutputUnwritable, "cannot write " + platform::pathText(output));
  std::uint64_t total = stub->size();
  for (std::size_t i = 0; i < p.files.size(); ++i) {
    const TarnwickFile& file = p.files[i];
    if (file.source.empty()) {
      if (!out->write(file.bytes))
        return fail(WriteError::OutputUnwritable, "cannot write " + platform::pathText(output));
    } else {
      auto in = platform::FileReader::open(file.source);
      if (!in)
        return fail(WriteError::FileUnreadable, "cannot read " + platform::pathText(file.source));
      // Asks for exactly sizes[i] bytes from offset 0, copied in 1 MiB chunks; any other count is
      // a failure, because the appended bytes would no longer match the table.
      if (in->copyTo(*out, 0, sizes[i], 1 << 20) != sizes[i])
        return fail(WriteError::OutputUnwritable, "cannot copy " + platform::pathText(file.source) +
                                                      " into " + platform::pathText(output));
    }
    // total ends as the stub size plus every size recorded in the table.
    total += sizes[i];
  }
  if (!out->close())
    return fail(WriteError::OutputUnwritable, "cannot write " + platform::pathText(output));
  platform::markExecutable(output);
  return total;
}

}  // namespace packwriter
